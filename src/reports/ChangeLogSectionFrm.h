#pragma once

#include "records/ReservationChangeDSClasses.h"
#include "widgets/SectionBaseFrm.h"

class QComboBox;
class QLabel;
class QToolButton;
class TDataGrid;
class TPeriodPane;

// "Change Log": who changed which reservation, when and how, for a period,
// one user or all, one kind of change or all; newest first, with group-by,
// a count in the footer and export. The log is read only when searched.
class TChangeLogSectionForm : public TSectionBaseForm
{
    Q_OBJECT

public:
    TChangeLogSectionForm();
    ~TChangeLogSectionForm() override;

    void RefreshSection() override; // the user choice follows the user list
    void RefreshKey() override;     // F5 searches

    TDataGrid* Grid() const { return GridTable; }
    const TReservationChangeList& Rows() const { return m_list; }
    QAction* SearchAction() const;

    static const QString ColumnWidthSection; // "ChangeLog"

protected:
    void InitSection() override;
    QString ExportName(const TDataGrid* grid) const override;

private:
    void LoadCaptions();
    void FillUserChoice();
    void SearchActionExecute();

    TReservationChangeList m_list;
    TReservationChangeDataSource m_source;

    TPeriodPane* grpChangeLog;
    QLabel* lblUser;
    QComboBox* cbbUser;
    QLabel* lblKind;
    QComboBox* cbbKind;
    TDataGrid* GridTable;
    QToolButton* ExportImage;
};
