/*
 * Binds TSysUser's fields to the SysUser table's columns and exposes a user list to the users
 * grid, one cell value per ESysUserColumn.
 */
#include "records/SysUserDSClasses.h"

const TFieldList<TSysUser>& TSysUser::Fields()
{
    // Built once on first call and then shared; each entry pairs a column name with the member
    // that LoadFields fills from it.
    static const TFieldList<TSysUser> fields = {
        {"ID", &TSysUser::m_ID},         {"Name", &TSysUser::m_Name},     {"Code", &TSysUser::m_Code},
        {"Password", &TSysUser::m_Password}, {"Phone", &TSysUser::m_Phone}, {"Status", &TSysUser::m_Status},
        {"RoleID", &TSysUser::m_RoleID}, {"IsDelete", &TSysUser::m_IsDelete},
    };
    return fields;
}

TSysUserDataSource::TSysUserDataSource(TSysUserList& list, QObject* parent)
    : TListDataSource(list, ColumnId(ESysUserColumn::Status) + 1, parent)
{
}

QVariant TSysUserDataSource::CellValue(int row, int columnId) const
{
    const TSysUser* user = SourceList().Items(row);
    switch (static_cast<ESysUserColumn>(columnId)) {
    case ESysUserColumn::Name: return user->Name();
    case ESysUserColumn::Code: return user->Code();
    case ESysUserColumn::Phone: return user->Phone();
    case ESysUserColumn::Status: return user->Status();
    default: return QVariant();
    }
}
