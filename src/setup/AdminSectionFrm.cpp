/*
 * Runs the Users section of setup. It declares the user grid's columns, loads users matching the
 * filter into m_list, edits a user in a modal TSysUserEditForm and deletes a user after a
 * confirmation. One fixed user ID is kept from deletion.
 */
#include "setup/AdminSectionFrm.h"

#include "data/FrameManager.h"
#include "setup/SysUserEditFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

// The ID that DeleteStored refuses to delete.
const QString TAdminSectionForm::SystemUserID = QStringLiteral("{0CB966CE-97FC-4E06-8E42-BC7946880687}");

TAdminSectionForm::TAdminSectionForm()
    : TListSection(TLayout{QStringLiteral("Admin"), false, QStringLiteral("Delete")})
{
    setObjectName(QStringLiteral("AdminSectionForm"));
}

void TAdminSectionForm::DeclareColumns(TDataGrid& grid)
{
    grid.AddColumn(QStringLiteral("colName"), ColumnId(ESysUserColumn::Name), tr("Name"));
    grid.AddColumn(QStringLiteral("colCode"), ColumnId(ESysUserColumn::Code), tr("Code"));
    grid.AddColumn(QStringLiteral("colPhone"), ColumnId(ESysUserColumn::Phone), tr("Phone"));
    // A check column: the status field shows as a tick under "Available".
    grid.AddColumn(QStringLiteral("colStatus"), ColumnId(ESysUserColumn::Status), tr("Available"),
                   TColumnKind::Check);
}

QString TAdminSectionForm::SectionTitle() const
{
    return tr("Users");
}

void TAdminSectionForm::LoadList(const QString& filter)
{
    // Fills the section's list for the filter text.
    FrameManager->GetUsers(m_list, filter);
}

bool TAdminSectionForm::RunEditor(TSysUser& user)
{
    TSysUserEditForm editor(this);
    editor.InitDialog(user);
    // Returns true only when the editor was accepted; cancelling reports no change.
    return editor.exec() == QDialog::Accepted;
}

bool TAdminSectionForm::DeleteStored(int index)
{
    const QString id = RecordAt(index).ID();
    // This refusal comes before the confirmation, so the user is never asked about the system
    // user.
    if (id == SystemUserID) {
        ShowInfoFor(this, tr("The system user can not be deleted!"));
        return false;
    }
    if (!AskYesNo(this, tr("Delete user '%1'?").arg(RecordAt(index).Name())))
        return false;
    // The ID is read before the question, from the record at the same index.
    FrameManager->DeleteUser(id);
    return true;
}
