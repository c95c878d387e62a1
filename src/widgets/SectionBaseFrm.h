#pragma once

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QAction;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class TDataGrid;

// The base of every view the main window shows in its client panel: one set-up
// step and five commands that the ribbon and the keys send to the section on
// show. A section hands the base its row grid and its Add / Delete commands,
// and the keys act on those; a section that hands none leaves the key without
// effect, and a section may still override any of them.
class TSectionBaseForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSectionBaseForm(QWidget* parent = nullptr);

    // Builds a section and runs its InitSection, which C++ cannot dispatch
    // from the base constructor. Sections are created only this way.
    template <class Section, class... Args> static std::unique_ptr<Section> Create(Args&&... args)
    {
        auto section = std::make_unique<Section>(std::forward<Args>(args)...);
        static_cast<TSectionBaseForm*>(section.get())->InitSection();
        return section;
    }

    virtual void RefreshSection() {} // on switching to the section and on F5
    // F5 itself: a refresh, unless the section gives the key a command of its own.
    virtual void RefreshKey() { RefreshSection(); }
    virtual void SelectPrior();      // Up: the previous row, unless on the first
    virtual void SelectNext();       // Down: the next row, unless on the last
    virtual void AddRecord();        // Insert: the section's Add command, when enabled
    virtual void DeleteRecord();     // Delete: the section's Delete command, when enabled
    virtual void OpenRecord();       // Enter: the section's Edit command, when enabled
    // Whether a section key pressed with the focus on `focus` is the
    // section's. A key typed into an input belongs to the input: Insert,
    // Delete and Enter are the section's only on its row grid, Up and Down
    // not in inputs that step or choose with them; F5 always.
    virtual bool TakesKeyFrom(int key, const QWidget* focus) const;
    // Another desk saved or deleted a reservation: a section showing
    // reservations reads them again, keeping the reader's row and scroll place.
    virtual void RefreshAfterChangesElsewhere() {}

    // Whether the user logged in may maintain master data and delete reservations.
    static bool UserHasFullRights();

    // The Add, Edit and Delete commands of a grid section (SetUpRecordCommands);
    // null in a section without them.
    QAction* AddAction = nullptr;
    QAction* EditAction = nullptr;
    QAction* DeleteAction = nullptr;

protected:
    // Once, right after construction: font, captions, lists, adapters, widths.
    virtual void InitSection() {}

    // The grid that Up and Down move in, and the commands Insert and Delete run.
    void SetRowGrid(TDataGrid* grid) { m_rowGrid = grid; }
    void SetKeyCommands(QAction* add, QAction* remove);

    // Makes the Add, Edit and Delete commands ("AddAction", "EditAction",
    // "DeleteAction"), each run by its button and its function; Insert and
    // Delete run Add and Delete, Up and Down move in the grid, and a double
    // click on a row runs Edit.
    struct TRecordCommand
    {
        QPushButton* Button;
        std::function<void()> Run;
    };
    void SetUpRecordCommands(TDataGrid* grid, TRecordCommand add, TRecordCommand edit, TRecordCommand remove);
    // Their captions, for the section's LoadCaptions.
    void LoadRecordCommandCaptions(const QString& deleteCaption);

    // The export picture of a button bar ("ExportImage"): opens the export
    // dialog for the grid; its menu ("ExportMenu") also prints the grid. A
    // button made without a grid prints the grid on show.
    QToolButton* NewExportButton(TDataGrid* grid);
    void ExportGrid(TDataGrid* grid);
    // The file name an export of the grid suggests, without extension: the
    // section's name and the period it shows (ExportFileName).
    virtual QString ExportName(const TDataGrid* grid) const;
    // The grid printed with the section's title (set by the host) and the
    // period of its period pane, when it has one.
    void PrintGrid(TDataGrid* grid, bool preview);
    TDataGrid* GridOnShow() const;
    // The bar under a grid: its buttons on the left, the export picture on the right.
    static QHBoxLayout* NewButtonBar(std::initializer_list<QWidget*> buttons, QToolButton* exportButton);

    // A command of the section, named for the tests; disabled until the
    // section's own update enables it.
    QAction* NewCommand(const QString& objectName);
    // The button follows its command: a click runs it, and it takes the
    // command's caption and enabled state.
    static void BindButton(QPushButton* button, QAction* action);

private:

    TDataGrid* m_rowGrid = nullptr;
    QAction* m_addCommand = nullptr;
    QAction* m_deleteCommand = nullptr;
};
