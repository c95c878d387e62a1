#include "records/SysUserDSClasses.h"

const TFieldList<TSysUser>& TSysUser::Fields()
{
    static const TFieldList<TSysUser> fields = {
        {"ID", &TSysUser::m_ID},         {"Name", &TSysUser::m_Name},     {"Code", &TSysUser::m_Code},
        {"Password", &TSysUser::m_Password}, {"Phone", &TSysUser::m_Phone}, {"Status", &TSysUser::m_Status},
        {"RoleID", &TSysUser::m_RoleID}, {"IsDelete", &TSysUser::m_IsDelete},
    };
    return fields;
}

TSysUserDataSource::TSysUserDataSource(TSysUserList& list, QObject* parent) : TListDataSource(list, 4, parent)
{
}

QVariant TSysUserDataSource::CellValue(int row, int columnId) const
{
    const TSysUser* user = SourceList().Items(row);
    switch (columnId) {
    case 0: return user->Name();
    case 1: return user->Code();
    case 2: return user->Phone();
    case 3: return user->Status();
    default: return QVariant();
    }
}
