/*
 * Builds the "Hotel Details" settings page, whose fields mirror a THotelDetails kept in the config
 * file named at construction. LoadOptions sets the captions and fills the fields from a fresh load
 * of that file. Entered collects the fields, trimmed. IsModified compares them with another fresh
 * load, and SaveOptions writes them back. The "..." button browses for a logo picture in any
 * format the image reader supports.
 */
#include "setup/HotelOptionFrm.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

THotelOptionFrame::THotelOptionFrame(const QString& configFile, QWidget* parent)
    : TOptionBaseFrame(parent), m_configFile(configFile), edtHotelName(new QLineEdit(this)),
      memHotelAddress(new QPlainTextEdit(this)), edtHotelPhone(new QLineEdit(this)),
      edtHotelEmail(new QLineEdit(this)), edtHotelTaxNumber(new QLineEdit(this)), edtHotelLogo(new QLineEdit(this)),
      btnHotelLogo(new QToolButton(this)), memFolioFooter(new QPlainTextEdit(this)), lblHotelName(new QLabel(this)),
      lblHotelAddress(new QLabel(this)), lblHotelPhone(new QLabel(this)), lblHotelEmail(new QLabel(this)),
      lblHotelTaxNumber(new QLabel(this)), lblHotelLogo(new QLabel(this)), lblFolioFooter(new QLabel(this))
{
    setObjectName(QStringLiteral("HotelOptionFrame"));
    edtHotelName->setObjectName(QStringLiteral("edtHotelName"));
    memHotelAddress->setObjectName(QStringLiteral("memHotelAddress"));
    edtHotelPhone->setObjectName(QStringLiteral("edtHotelPhone"));
    edtHotelEmail->setObjectName(QStringLiteral("edtHotelEmail"));
    edtHotelTaxNumber->setObjectName(QStringLiteral("edtHotelTaxNumber"));
    edtHotelLogo->setObjectName(QStringLiteral("edtHotelLogo"));
    btnHotelLogo->setObjectName(QStringLiteral("btnHotelLogo"));
    memFolioFooter->setObjectName(QStringLiteral("memFolioFooter"));

    // The two memos are sized by lines of the current font: four for the address, three for the
    // footer.
    const int lines = fontMetrics().lineSpacing();
    memHotelAddress->setFixedHeight(lines * 4);
    memFolioFooter->setFixedHeight(lines * 3);
    // Tab moves on to the next field instead of typing a tab into the memo.
    memHotelAddress->setTabChangesFocus(true);
    memFolioFooter->setTabChangesFocus(true);
    btnHotelLogo->setText(QStringLiteral("..."));
    connect(btnHotelLogo, &QToolButton::clicked, this, &THotelOptionFrame::btnLogoClick);

    // The logo path takes all the row's width beside the small browse button.
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(edtHotelLogo, 1);
    logoRow->addWidget(btnHotelLogo);
    auto* form = new QFormLayout(this);
    // Zero margins let the page line up with its host frame.
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(lblHotelName, edtHotelName);
    form->addRow(lblHotelAddress, memHotelAddress);
    form->addRow(lblHotelPhone, edtHotelPhone);
    form->addRow(lblHotelEmail, edtHotelEmail);
    form->addRow(lblHotelTaxNumber, edtHotelTaxNumber);
    form->addRow(lblHotelLogo, logoRow);
    form->addRow(lblFolioFooter, memFolioFooter);
    // The buddies make each caption's mnemonic focus its field.
    lblHotelName->setBuddy(edtHotelName);
    lblHotelAddress->setBuddy(memHotelAddress);
    lblHotelPhone->setBuddy(edtHotelPhone);
    lblHotelEmail->setBuddy(edtHotelEmail);
    lblHotelTaxNumber->setBuddy(edtHotelTaxNumber);
    lblHotelLogo->setBuddy(edtHotelLogo);
    lblFolioFooter->setBuddy(memFolioFooter);
}

void THotelOptionFrame::LoadCaptions()
{
    lblHotelName->setText(tr("Hotel &Name"));
    lblHotelAddress->setText(tr("A&ddress"));
    lblHotelPhone->setText(tr("P&hone"));
    lblHotelEmail->setText(tr("E&mail"));
    lblHotelTaxNumber->setText(tr("&Tax Number"));
    lblHotelLogo->setText(tr("&Logo Picture"));
    lblFolioFooter->setText(tr("&Folio Footer"));
    btnHotelLogo->setToolTip(tr("Choose a picture"));
}

void THotelOptionFrame::LoadOptions()
{
    // Captions are refreshed on each load, then every field is replaced with the file's values.
    LoadCaptions();
    const THotelDetails details = THotelDetails::Load(m_configFile);
    edtHotelName->setText(details.Name);
    memHotelAddress->setPlainText(details.Address);
    edtHotelPhone->setText(details.Phone);
    edtHotelEmail->setText(details.Email);
    edtHotelTaxNumber->setText(details.TaxNumber);
    edtHotelLogo->setText(details.LogoFile);
    memFolioFooter->setPlainText(details.FolioFooter);
}

void THotelOptionFrame::FocusFirstInput()
{
    // Focus is set only when the field can take it in this window.
    if (edtHotelName->isVisibleTo(window()) && edtHotelName->isEnabled())
        edtHotelName->setFocus();
}

THotelDetails THotelOptionFrame::Entered() const
{
    THotelDetails details;
    details.Name = edtHotelName->text().trimmed();
    details.Address = memHotelAddress->toPlainText().trimmed();
    details.Phone = edtHotelPhone->text().trimmed();
    details.Email = edtHotelEmail->text().trimmed();
    details.TaxNumber = edtHotelTaxNumber->text().trimmed();
    details.LogoFile = edtHotelLogo->text().trimmed();
    details.FolioFooter = memFolioFooter->toPlainText().trimmed();
    return details;
}

bool THotelOptionFrame::IsModified() const
{
    // Reloads the file on every call, so the comparison is against what is stored now. Only
    // equality is compared, hence the negation.
    return !(Entered() == THotelDetails::Load(m_configFile));
}

void THotelOptionFrame::SaveOptions()
{
    // Writes all seven fields at once, as Entered builds them.
    Entered().Save(m_configFile);
}

QString THotelOptionFrame::PageCaption() const
{
    return tr("Hotel Details");
}

void THotelOptionFrame::btnLogoClick()
{
    QStringList patterns;
    // Each supported format becomes a pattern: "png" gives "*.png".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // The dialog opens at the path already entered.
    const QString file = QFileDialog::getOpenFileName(this, tr("Logo Picture"), edtHotelLogo->text(),
                                                      tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))));
    // A cancelled dialog returns an empty name, which leaves the field as it was.
    if (!file.isEmpty())
        edtHotelLogo->setText(file);
}
