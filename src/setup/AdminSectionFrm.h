#pragma once

#include "records/SysUserDSClasses.h"
#include "setup/ListSectionFrm.h"

// "Users": the people who may log in. The system user that comes with the
// database cannot be deleted. The main window's Insert, Delete, Up and Down
// keys do nothing here; the buttons and the double click work.
class TAdminSectionForm : public TListSection<TSysUserList, TSysUserDataSource>
{
public:
    TAdminSectionForm();

    static const QString SystemUserID;

    void SelectPrior() override {}
    void SelectNext() override {}
    void AddRecord() override {}
    void DeleteRecord() override {}

protected:
    void DeclareColumns(TDataGrid& grid) override;
    QString SectionTitle() const override;
    void LoadList(const QString& filter) override;
    bool RunEditor(TSysUser& user) override;
    bool DeleteStored(int index) override;
};
