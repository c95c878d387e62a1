#pragma once

#include <QWidget>
#include <memory>
#include <utility>

// A page of the settings dialog. A page loads its values when it is built,
// says whether the user changed them, and saves them on OK.
class TOptionBaseFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TOptionBaseFrame(QWidget* parent = nullptr);

    // Builds a page and runs its LoadOptions, which C++ cannot dispatch from
    // the base constructor. Pages are created only this way.
    template <class Page, class... Args> static std::unique_ptr<Page> Create(Args&&... args)
    {
        auto page = std::make_unique<Page>(std::forward<Args>(args)...);
        static_cast<TOptionBaseFrame*>(page.get())->LoadOptions();
        return page;
    }

    virtual void LoadOptions() {}
    virtual void FocusFirstInput() {}
    virtual void SaveOptions() {}
    virtual bool IsModified() const { return false; }
    virtual QString PageCaption() const = 0;
};
