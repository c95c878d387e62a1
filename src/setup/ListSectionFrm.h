#pragma once

#include "widgets/ListGridOps.h"
#include "widgets/SectionBaseFrm.h"

#include <QString>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDataGrid;
class TGridDataSource;

// The list sections of the hotel set-up (room types, rooms, services,
// users): a filter pane on the left, the grid with the Add / Edit / Delete
// bar and the export picture on the right. Add, Edit and Delete need full
// rights (RoleID 1); a command that is disabled does nothing, whether it is
// reached by its button, a key, a double click or a listener.
class TListSectionForm : public TSectionBaseForm
{
    Q_OBJECT

public:
    struct TLayout
    {
        QString WidthKey;    // the section of the stored column widths
        bool DataTab = true; // the grid on a "Data" tab, or filling the pane
        QString DeleteCaption = QStringLiteral("&Delete");
    };

    void RefreshSection() override;

    int SelectedIndex() const;
    void UpdateActions();

    TDataGrid* Grid() const { return GridTable; }

protected:
    explicit TListSectionForm(TLayout layout);

    void InitSection() override;
    QString ExportName(const TDataGrid* grid) const override;
    // Once per InitSection: the grid's columns.
    virtual void DeclareColumns(TDataGrid& grid) = 0;
    // The section's name, the group title.
    virtual QString SectionTitle() const = 0;
    virtual TGridDataSource& DataSource() = 0;
    virtual int ListCount() const = 0;
    // Fills the list from the database with the filter as typed.
    virtual void LoadList(const QString& filter) = 0;
    // Opens the editor on a new record; on OK appends it and returns its
    // index, otherwise -1.
    virtual int AddNew() = 0;
    // Opens the editor on a copy of the selected record; on OK copies it back.
    virtual void EditSelected() = 0;
    // Asks and deletes the record in the database; true when it went and the
    // row is to be removed (RemoveAt), false when refused or declined.
    virtual bool DeleteStored(int index) = 0;
    virtual void RemoveAt(int index) = 0;
    // After a successful Add of the record at index, once the commands are updated.
    virtual void AfterAdd(int index) { (void)index; }

    void StoreColumnWidths();

    QGroupBox* grpFilter;
    QLabel* lblFilter;
    QLineEdit* edtFilter;
    QPushButton* btnSearch;
    QTabWidget* pgcData = nullptr;
    TDataGrid* GridTable;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QToolButton* ExportImage;

private:
    void LoadCaptions();
    void AddActionExecute();
    void EditActionExecute();
    void DeleteActionExecute();

    TLayout m_layout;
};

// The list section of one record family: owns the list and its adapter
// (freed adapter first, after the column widths are stored) and does the
// record work of the commands. A family section adds its columns, its list
// operation, its editor and its delete rule.
template <class List, class Source> class TListSection : public TListSectionForm
{
public:
    using Record = typename List::Record;

    ~TListSection() override
    {
        StoreColumnWidths();
        GridTable->SetDataSource(nullptr);
    }

    const List& Items() const { return m_list; }

protected:
    explicit TListSection(TLayout layout) : TListSectionForm(std::move(layout)), m_source(m_list) {}

    // Opens the editor on the record; true when it ended with OK (and saved it).
    virtual bool RunEditor(Record& record) = 0;
    TGridDataSource& DataSource() override { return m_source; }
    int ListCount() const override { return m_list.Count(); }

    int AddNew() override
    {
        return AddThroughEditor(*GridTable, m_list, std::make_unique<Record>(),
                                [this](Record& record) { return RunEditor(record); });
    }

    void EditSelected() override
    {
        EditSelectedThroughEditor(*GridTable, m_list, [this](Record& record) { return RunEditor(record); });
    }

    void RemoveAt(int index) override { RemoveAndFocusPrior(*GridTable, m_list, index); }

    Record& RecordAt(int index) const { return *m_list.Items(index); }

    List m_list;
    Source m_source;
};
