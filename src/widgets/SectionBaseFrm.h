#pragma once

#include <QWidget>
#include <memory>
#include <utility>

// The base of every view the main window shows in its client panel: one set-up
// step and five commands that the ribbon and the keys send to the section on
// show. Every operation is empty here; a section overrides what it offers, so
// a key it does not handle does nothing.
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
    virtual void SelectPrior() {}    // Up: the previous row, unless on the first
    virtual void SelectNext() {}     // Down: the next row, unless on the last
    virtual void AddRecord() {}      // Insert: the section's Add command, when enabled
    virtual void DeleteRecord() {}   // Delete: the section's Delete command, when enabled
    // Another desk saved or deleted a reservation: a section showing
    // reservations reads them again, keeping the reader's row and scroll place.
    virtual void RefreshAfterChangesElsewhere() {}

protected:
    // Once, right after construction: font, captions, lists, adapters, widths.
    virtual void InitSection() {}
};
