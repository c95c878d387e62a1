#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The owning list of one record family. Records keep the order in which they
// were added; the list never sorts. After every insertion and every removal
// of a record it calls OnListChange once (an attached grid adapter refreshes).
template <class T>
class TRecordList
{
public:
    using Record = T;

    TRecordList() = default;
    TRecordList(const TRecordList&) = delete;
    TRecordList& operator=(const TRecordList&) = delete;
    virtual ~TRecordList()
    {
        OnListChange = nullptr; // nobody listens to a list that is going away
        Clear();
    }

    int Add(std::unique_ptr<T> record)
    {
        m_items.push_back(std::move(record));
        Notify();
        return static_cast<int>(m_items.size()) - 1;
    }

    void Delete(int index)
    {
        CheckIndex(index);
        m_items.erase(m_items.begin() + index);
        Notify();
    }

    // Drops the records from the last to the first, one change call per record.
    // Each record goes together with its slot, so a listener never meets a
    // slot whose record is already gone.
    void Clear()
    {
        while (!m_items.empty()) {
            m_items.pop_back();
            Notify();
        }
    }

    int Count() const { return static_cast<int>(m_items.size()); }

    // The record at index, borrowed; out of range throws std::out_of_range.
    T* Items(int index) const
    {
        CheckIndex(index);
        return m_items[static_cast<size_t>(index)].get();
    }

    // The index of the record with this ID, or -1 (families that have an ID).
    template <class Key> int IndexOfID(const Key& id) const
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i]->ID() == id)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::function<void()> OnListChange;

    // Expires when the list is destroyed, so that a borrower that happens to
    // outlive the list (an adapter parented to the form that owns the list as
    // a member) can tell, instead of touching freed memory.
    std::weak_ptr<const void> LifeToken() const { return m_lifeToken; }

protected:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }

private:
    void Notify()
    {
        if (OnListChange)
            OnListChange();
    }

    std::vector<std::unique_ptr<T>> m_items;
    std::shared_ptr<const void> m_lifeToken = std::make_shared<int>(0);
};
