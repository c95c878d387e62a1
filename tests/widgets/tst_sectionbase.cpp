// The section base on a grid of five bookings: the keys the main window sends
// (Up, Down, Insert, Delete), the record commands and their buttons, and the
// export picture; a section that hands the base nothing ignores the keys.

#include "DialogDriver.h"
#include "GridFixture.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/AppGlobals.h"
#include "widgets/ResourceManagerClasses.h"
#include "widgets/SectionBaseFrm.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// A section base on a one-column grid of named rows, whose record commands only append their names
// to Ran.
class TTestSection : public TSectionBaseForm
{
public:
    // With false, no record commands are set up, and the section's three actions stay null.
    explicit TTestSection(bool withCommands)
    {
        Grid->AddColumn(QStringLiteral("colName"), 0, QStringLiteral("Name"));
        for (const char* name : {"Ann", "Bob", "Cid"})
            List.AddRow(QLatin1String(name), QStringLiteral("Pending"), 10);
        Grid->SetDataSource(&Source);
        if (withCommands) {
            SetUpRecordCommands(Grid, {AddButton, [this] { Ran << QStringLiteral("add"); }},
                                {EditButton, [this] { Ran << QStringLiteral("edit"); }},
                                {DeleteButton, [this] { Ran << QStringLiteral("delete"); }});
            // Only the Delete button takes this caption; Add and Edit keep "&Add..." and
            // "&Edit...".
            LoadRecordCommandCaptions(QStringLiteral("&Remove"));
        }
    }
    // Grid is a child widget and outlives List and Source, which are destroyed first, so it is
    // detached before they go.
    ~TTestSection() override { Grid->SetDataSource(nullptr); }

    // With false, the button is made with no grid, and its menu's preview then shows the whole
    // section.
    QToolButton* ExportButton(bool ofGrid = true) { return NewExportButton(ofGrid ? Grid : nullptr); }

    TTestRowList List;
    // Declared after List, which it takes by name, so List is built first.
    TTestRowSource Source{List};
    TDataGrid* Grid = new TDataGrid(this);
    QPushButton* AddButton = new QPushButton(this);
    QPushButton* EditButton = new QPushButton(this);
    QPushButton* DeleteButton = new QPushButton(this);
    QStringList Ran;
};

// The events a real double click delivers: press, release, double click, release.
void DoubleClick(QWidget* widget, const QPoint& at)
{
    // mouseClick gives the press and release; the double-click event and a second release follow,
    // as a real double click would.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    const QPointF local(at);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, local, widget->mapToGlobal(local), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &doubleClick);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class TstSectionBase : public QObject
{
    Q_OBJECT

private slots:
    void rowKeys_moveInTheGridAndStopAtItsEnds();
    void recordCommands_runFromKeysButtonsAndDoubleClickWhenEnabled();
    void withoutGridOrCommands_keysDoNothing();
    void exportPicture_opensTheExportDialog();
    void exportMenu_printsTheGridOnShow();
};

void TstSectionBase::rowKeys_moveInTheGridAndStopAtItsEnds()
{
    TTestSection section(true);
    // From row 0, SelectPrior stays on 0, two SelectNext calls reach 2, and a third stays on the
    // last row.
    section.Grid->FocusFirstRow();
    section.SelectPrior();
    QCOMPARE(section.Grid->FocusedRecordIndex(), 0);
    section.SelectNext();
    section.SelectNext();
    QCOMPARE(section.Grid->FocusedRecordIndex(), 2);
    section.SelectNext();
    QCOMPARE(section.Grid->FocusedRecordIndex(), 2);
    section.SelectPrior();
    QCOMPARE(section.Grid->FocusedRecordIndex(), 1);
}

void TstSectionBase::recordCommands_runFromKeysButtonsAndDoubleClickWhenEnabled()
{
    TTestSection section(true);
    section.resize(400, 300);
    section.Grid->setGeometry(0, 0, 400, 200);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));

    // Named for the tests, captioned, and off until the section enables them.
    QCOMPARE(section.findChild<QAction*>(QStringLiteral("AddAction")), section.AddAction);
    QCOMPARE(section.findChild<QAction*>(QStringLiteral("EditAction")), section.EditAction);
    QCOMPARE(section.findChild<QAction*>(QStringLiteral("DeleteAction")), section.DeleteAction);
    QCOMPARE(section.AddButton->text(), QStringLiteral("&Add..."));
    QCOMPARE(section.EditButton->text(), QStringLiteral("&Edit..."));
    QCOMPARE(section.DeleteButton->text(), QStringLiteral("&Remove"));
    // Commands start disabled, so the calls below must add nothing to Ran.
    QVERIFY(!section.AddButton->isEnabled());
    section.AddRecord();
    section.DeleteRecord();
    QCOMPARE(section.Ran, QStringList());

    // Enabling the actions enables their buttons too.
    for (QAction* action : {section.AddAction, section.EditAction, section.DeleteAction})
        action->setEnabled(true);
    QVERIFY(section.AddButton->isEnabled()); // the buttons follow their commands
    section.AddRecord();
    section.DeleteRecord();
    section.EditButton->click();
    section.Grid->FocusFirstRow();
    QTreeView* view = section.Grid->View();
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    // A double click on the first row runs Edit, so Ran ends add, delete, edit (button), edit
    // (double click).
    DoubleClick(view->viewport(), cell.center());
    QCOMPARE(section.Ran, QStringList({"add", "delete", "edit", "edit"}));

    section.EditAction->setEnabled(false);
    QVERIFY(!section.EditButton->isEnabled());
    // With Edit disabled, the double click runs nothing and Ran keeps four entries.
    DoubleClick(view->viewport(), cell.center());
    QCOMPARE(section.Ran.size(), 4);
}

void TstSectionBase::withoutGridOrCommands_keysDoNothing()
{
    TTestSection section(false);
    section.Grid->FocusFirstRow();
    section.SelectNext();
    section.AddRecord();
    section.DeleteRecord();
    QCOMPARE(section.Grid->FocusedRecordIndex(), 0);
    // A section that set up no commands has null actions, and the key calls above did not move the
    // focused row.
    QVERIFY(!section.AddAction && !section.EditAction && !section.DeleteAction);
    QCOMPARE(section.Ran, QStringList());
}

void TstSectionBase::exportPicture_opensTheExportDialog()
{
    TTestSection section(false);
    QToolButton* picture = section.ExportButton();
    QCOMPARE(picture->objectName(), QStringLiteral("ExportImage"));
    QCOMPARE(picture->toolTip(), QStringLiteral("Export"));
    QVERIFY(!picture->icon().isNull());
    section.show();
    // The driver's callback rejects the dialog named ExportForm, so the click returns, and Ran()
    // confirms the dialog opened.
    TModalDriver exportDialog(QStringLiteral("ExportForm"), [](QDialog& dialog) { dialog.reject(); });
    picture->click();
    QVERIFY(exportDialog.Ran());
}

// The export picture's menu exports as a click does, and previews the grid
// on show (a button made without a grid) under the section's title.
void TstSectionBase::exportMenu_printsTheGridOnShow()
{
    QTemporaryDir folder;
    // The global resource manager gets a config inside the temporary folder for the duration of
    // the print preview.
    ResourceManager = std::make_unique<TResourceManager>(folder.filePath(QStringLiteral("Config.ini")));
    TTestSection section(false);
    section.setWindowTitle(QStringLiteral("Test Bookings"));
    QToolButton* picture = section.ExportButton(false);
    QMenu* menu = picture->menu();
    QVERIFY(menu);
    section.show();

    TModalDriver exportDialog(QStringLiteral("ExportForm"), [](QDialog& dialog) { dialog.reject(); });
    menu->findChild<QAction*>(QStringLiteral("actExport"))->trigger();
    QVERIFY(exportDialog.Ran());

    int pages = 0;
    QString title;
    TModalDriver preview(QStringLiteral("PrintPreviewDialog"), [&](QDialog& dialog) {
        auto* widget = dialog.findChild<QPrintPreviewWidget*>();
        QVERIFY(widget);
        // Polls until the preview has laid out at least one page before reading the count.
        QTRY_VERIFY(widget->pageCount() > 0);
        pages = widget->pageCount();
        title = dialog.windowTitle();
    });
    menu->findChild<QAction*>(QStringLiteral("actPrintPreview"))->trigger();
    // Reset before the checks, which may return early, so the manager never outlives this test or
    // the folder.
    ResourceManager.reset();
    QVERIFY(preview.Ran());
    QCOMPARE(pages, 1);
    QVERIFY2(title.contains(QStringLiteral("Test Bookings")), qPrintable(title));
}

QTEST_MAIN(TstSectionBase)
#include "tst_sectionbase.moc"
