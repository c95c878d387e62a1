#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QString>

// User status codes (the user editor's "Available" check box).
enum ESysUserStatus { UserUnavailable = 0, UserAvailable = 1 };
// The role that may maintain master data (set-up sections, deleting
// reservations); any other role may not.
enum ESysUserRole { RoleMaintainer = 1, RoleDesk = 2 };

// A staff user who may log in (table SysUser).
class TSysUser
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, Name)
    KAVREL_PROPERTY(QString, Code)
    KAVREL_PROPERTY(QString, Password) // a salted digest (core/PasswordHash.h), never the password itself
    KAVREL_PROPERTY(QString, Phone)
    KAVREL_PROPERTY(int, Status) // ESysUserStatus
    KAVREL_PROPERTY(int, RoleID) // RoleMaintainer, or any other value
    KAVREL_PROPERTY(int, IsDelete)

public:
    void CopyFrom(const TSysUser& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    // May maintain master data and delete reservations.
    bool HasFullRights() const { return RoleID() == RoleMaintainer; }
    static constexpr const char* TableName = "SysUser";
    static const TFieldList<TSysUser>& Fields();
};

class TSysUserList : public TRecordList<TSysUser>
{
};

// Users grid: colName, colCode, colPhone, colStatus (int, a check box).
enum class ESysUserColumn { Name, Code, Phone, Status };

class TSysUserDataSource : public TListDataSource<TSysUserList>
{
public:
    explicit TSysUserDataSource(TSysUserList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
