#pragma once

#include "widgets/SectionBaseFrm.h"
#include "widgets/grid/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QSize>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

// A section as the main window shows it: created (its InitSection run) in a
// holder window that stands for the client panel, shown and refreshed as on
// switching to it. While it is open, every grid of the section is under model
// testers: its adapter and the rows its view shows. Reads like a pointer to
// the section.
template <class Section> class TOpenSection
{
public:
    explicit TOpenSection(QSize size = QSize(900, 600))
    {
        auto* layout = new QVBoxLayout(&m_holder);
        layout->setContentsMargins(0, 0, 0, 0);
        m_section = TSectionBaseForm::Create<Section>();
        layout->addWidget(m_section.get());
        const QList<TDataGrid*> grids = m_section->template findChildren<TDataGrid*>();
        for (TDataGrid* grid : grids) {
            for (QAbstractItemModel* model :
                 {static_cast<QAbstractItemModel*>(grid->DataSource()), grid->View()->model()}) {
                if (model)
                    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                        model, QAbstractItemModelTester::FailureReportingMode::QtTest));
            }
        }
        m_holder.resize(size);
        m_holder.show();
        m_section->RefreshSection();
    }

    TOpenSection(const TOpenSection&) = delete;
    TOpenSection& operator=(const TOpenSection&) = delete;

    Section* operator->() const { return m_section.get(); }
    Section& operator*() const { return *m_section; }
    Section* get() const { return m_section.get(); }

private:
    // Destroyed in reverse: the testers first, then the section, then its holder.
    QWidget m_holder;
    std::unique_ptr<Section> m_section;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};
