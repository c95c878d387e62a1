#pragma once

#include "records/RoomListenerClasses.h"
#include "records/RoomTypeListenerClasses.h"
#include "shell/SectionCatalog.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QAction;
class QLabel;
class QTimer;
class QVBoxLayout;
class TRibbon;
class TSectionBaseForm;
class TSectionKeyRouter;

// The program's one window while a user is logged in: the ribbon, the client
// panel with the section on show, and an empty status bar. It builds the
// sections once, switches between them, routes the section keys, and on exit
// frees the session in a fixed order.
class TMainForm : public QMainWindow, public IRoomTypeListener, public IRoomListener
{
    Q_OBJECT

public:
    // sections: the sections of this build; configFile: "Config.ini" of the
    // database (money formats, column widths).
    TMainForm(TSectionCatalog sections, QString configFile, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Shows the window with the size and state of the last run (the first
    // time maximised, centred when restored).
    void Open();

    void ShowSection(TSectionBaseForm* section);
    TSectionBaseForm* SectionOnShow() const { return m_sectionOnShow; }
    TSectionBaseForm* Section(ESection section) const;
    QAction* SectionAction(ESection section) const;

    void NotifyAddRoomType() override;
    void NotifyAddRoom() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateRibbon();
    void LoadCaptions();
    void Prepare();
    void EnableCommands();
    void CreateSections();
    void WireListeners();
    void FreeSections();
    void TearDown();
    void PlaceInPanel(TSectionBaseForm* section);
    void TakeOutOfPanel(TSectionBaseForm* section);
    void ShowWelcome(bool visible);
    void SaveWindowState() const;
    void ListenForChangesElsewhere();
    void RefreshAfterChangesElsewhere();

    void ChangePasswordActionExecute();
    void SettingsActionExecute();
    void BackupDatabaseActionExecute();
    void RestoreDatabaseActionExecute();
    void AboutActionExecute();

    TSectionCatalog m_catalog;
    QString m_configFile;
    bool m_prepared = false;
    bool m_tornDown = false;

    std::array<std::unique_ptr<TSectionBaseForm>, kSectionCount> m_sections;
    TSectionBaseForm* m_sectionOnShow = nullptr;
    std::unique_ptr<TSectionKeyRouter> m_keyRouter;
    QTimer* m_changesElsewhere = nullptr; // gathers a burst of other desks' changes into one refresh

    TRibbon* m_ribbon = nullptr;
    QWidget* MainPanel = nullptr;
    QVBoxLayout* m_panelLayout = nullptr;
    QLabel* m_welcome = nullptr;

    std::array<QAction*, kSectionCount> m_sectionActions{};
    QAction* ChangePasswordAction = nullptr;
    QAction* SettingsAction = nullptr;
    QAction* BackupDatabaseAction = nullptr;
    QAction* RestoreDatabaseAction = nullptr;
    QAction* AboutAction = nullptr;
    QAction* FocusRibbonAction = nullptr;
    QAction* FindBookingAction = nullptr;
};
