#pragma once

#include <QDialog>
#include <memory>
#include <vector>

class QGroupBox;
class QListWidget;
class QPushButton;
class QStackedLayout;
class TOptionBaseFrame;
class TResourceManager;

// The settings dialog: a list of page captions on the left, the chosen page
// on the right. OK saves the pages that changed; Cancel saves nothing.
class TOptionForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionForm(TResourceManager& resources, QWidget* parent = nullptr);
    ~TOptionForm() override;

    // Builds every page and shows the one of the given name first.
    void InitDialog(const QString& pageName);

    TOptionBaseFrame* PageOnShow() const { return m_pageOnShow; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadCaptions();
    void ShowPage(int position);
    void lstPagesClick(int position);
    void btnOKClick();

    TResourceManager& m_resources;
    std::vector<std::unique_ptr<TOptionBaseFrame>> m_pages;
    TOptionBaseFrame* m_pageOnShow = nullptr;
    QListWidget* lstPages;
    QGroupBox* grpPage;
    class QVBoxLayout* m_pageLayout;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
