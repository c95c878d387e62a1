/*
 * Runs the settings dialog. InitDialog builds the pages, each loaded through
 * TOptionBaseFrame::Create, lists their captions and shows one. Only one page is parented to the
 * group box at a time, while m_pages keeps ownership of all of them. OK saves each page that
 * reports changes and accepts; Cancel and Escape reject without saving. InitDialog must run before
 * the dialog is shown, since the constructor adds no pages.
 */
#include "setup/OptionFrm.h"

#include "setup/CommonOptionFrm.h"
#include "setup/HotelOptionFrm.h"
#include "widgets/FormUtils.h"
#include "widgets/ResourceManagerClasses.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TOptionForm::TOptionForm(TResourceManager& resources, QWidget* parent)
    : QDialog(parent), m_resources(resources), lstPages(new QListWidget(this)), grpPage(new QGroupBox(this)),
      m_pageLayout(new QVBoxLayout(grpPage)), btnOK(new QPushButton(this)), btnCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("OptionForm"));
    lstPages->setObjectName(QStringLiteral("lstPages"));
    grpPage->setObjectName(QStringLiteral("grpPage"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // Sizes follow the font: the list is at most 18 average characters wide and the page area at
    // least twice that.
    const int listWidth = fontMetrics().averageCharWidth() * 18;
    lstPages->setMaximumWidth(listWidth);
    grpPage->setMinimumWidth(listWidth * 2);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TOptionForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects as well
    connect(lstPages, &QListWidget::currentRowChanged, this, &TOptionForm::lstPagesClick);

    auto* body = new QHBoxLayout;
    body->addWidget(lstPages);
    body->addWidget(grpPage, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    LoadCaptions();
}

TOptionForm::~TOptionForm()
{
    // The pages are owned here, not by the group box that shows one.
    if (m_pageOnShow)
        m_pageOnShow->setParent(nullptr);
}

void TOptionForm::LoadCaptions()
{
    SetStandardFont(this);
    setWindowTitle(tr("Settings"));
    btnOK->setText(tr("&OK"));
    btnCancel->setText(tr("&Cancel"));
}

void TOptionForm::InitDialog(const QString& pageName)
{
    // The order pushed here is the order of the list rows, so row i shows m_pages[i].
    m_pages.push_back(TOptionBaseFrame::Create<TCommonOptionFrame>(m_resources));
    m_pages.push_back(TOptionBaseFrame::Create<THotelOptionFrame>(m_resources.ConfigFile()));

    int first = 0;
    // Signals are blocked so filling the list and setting the row do not reach lstPagesClick;
    // ShowPage is called directly instead. Example: if the second page's objectName equals
    // pageName, first becomes 1; with no match the first page shows.
    const QSignalBlocker blocker(lstPages);
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        lstPages->addItem(m_pages[i]->PageCaption());
        if (m_pages[i]->objectName() == pageName)
            first = i;
    }
    lstPages->setCurrentRow(first);
    ShowPage(first);
}

void TOptionForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_pageOnShow)
        m_pageOnShow->FocusFirstInput();
}

void TOptionForm::ShowPage(int position)
{
    // Hides and detaches the current page before the chosen one is parented to the group box; the
    // group title follows the new page's caption.
    if (m_pageOnShow) {
        m_pageOnShow->hide();
        m_pageLayout->removeWidget(m_pageOnShow);
        m_pageOnShow->setParent(nullptr);
    }
    m_pageOnShow = m_pages[position].get();
    m_pageOnShow->setParent(grpPage);
    m_pageLayout->addWidget(m_pageOnShow);
    m_pageOnShow->setVisible(true);
    grpPage->setTitle(m_pageOnShow->PageCaption());
}

void TOptionForm::lstPagesClick(int position)
{
    // Ignores -1 and any row outside the page list, and does nothing when the chosen page's
    // caption matches the page already on show.
    if (position < 0 || position >= static_cast<int>(m_pages.size()))
        return;
    if (m_pageOnShow && m_pages[position]->PageCaption() == m_pageOnShow->PageCaption())
        return;
    ShowPage(position);
    m_pageOnShow->FocusFirstInput();
}

void TOptionForm::btnOKClick()
{
    btnOK->setFocus(); // hands over an input still being edited
    // Only pages reporting IsModified are saved, in list order, before the dialog is accepted.
    for (const auto& page : m_pages) {
        if (page->IsModified())
            page->SaveOptions();
    }
    accept();
}
