/*
 * Builds the page frame that derived reports adjust, and fills in the logo just before printing.
 * The constructor sets up the page first, then the header and footer bands with their elements,
 * and last hooks the two print events. Both events lead to CarregaLogotipo, which does its work
 * only once.
 */
#include "U_Relatorio_Default5.h"

#include "data/U_Rotinas.h"

namespace {

report::Label& rotulo(report::Band& band, const char* name, const char* text, double left,
                      double top)
{
    auto& label = band.add<report::Label>(name, left, top, 60, 17);
    label.setText(text);
    label.setAutoSize(true);
    return label;
}

// Takes the band's width at creation, so the page size, orientation and margins have to be set
// before a line is added.
report::Shape& linha(report::Band& band, const char* name, double top)
{
    auto& line = band.add<report::Shape>(name, 0, top, band.width(), 1);
    line.setKind(report::Shape::Kind::HorizontalLine);
    line.setAlignToBand(true);
    return line;
}

} // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5()
{
    setTitle("Visualização");
    setPageSize(report::PageSize::A4);
    setOrientation(report::Orientation::Portrait);
    setMargins({10, 10, 10, 10});
    setUnit(report::Unit::Pixel);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    setFont(arial);
    setPrintIfEmpty(true);
    setPageHeaderOnFirstPage(true);
    setPageFooterOnLastPage(true);

    // The logo spans 2 to 49, so its lower edge meets the line drawn at 49.
    QRBand2 = &addBand(report::BandKind::PageHeader, "QRBand2");
    QRBand2->setHeight(56);
    QRLabel1 = &rotulo(*QRBand2, "QRLabel1", "Título do Relatório", 0, 26);
    QRLabel1->setFont("Arial", 14);
    QRLabel1->setHeight(24);
    QRLabel1->setAlignment(report::Alignment::Right);
    QRLabel1->setAlignToBand(true);
    QRImage1 = &QRBand2->add<report::Image>("QRImage1", 4, 2, 145, 47);
    QRImage1->setStretch(true);
    QRShape2 = &linha(*QRBand2, "QRShape2", 49);

    QRBand4 = &addBand(report::BandKind::PageFooter, "QRBand4");
    QRBand4->setHeight(33);
    QRLabel4 = &rotulo(*QRBand4, "QRLabel4", " KORTA - Sistemas Corporativos", 0, 8);
    QRLabel4->setAlignToBand(true);
    QRLabel5 = &rotulo(*QRBand4, "QRLabel5", "Emissão:", 388, 8);
    QRSysData1 = &QRBand4->add<report::SystemData>("QRSysData1", 446, 8, 110, 17);
    QRSysData1->setKind(report::SystemData::Kind::DateTime);
    QRSysData1->setAutoSize(true);
    QRLabel6 = &rotulo(*QRBand4, "QRLabel6", "Página:", 624, 8);
    QRSysData2 = &QRBand4->add<report::SystemData>("QRSysData2", 678, 8, 40, 17);
    QRSysData2->setKind(report::SystemData::Kind::PageNumber);
    QRSysData2->setAlignment(report::Alignment::Right);
    QRSysData2->setAlignToBand(true);
    QRSysData2->setAutoSize(true);
    ShapeRodape = &linha(*QRBand4, "ShapeRodape", 4);

    // The handlers capture this, so they stay tied to the object constructed here.
    beforePrint = [this](report::Report& sender) { QuickRepBeforePrint(sender); };
    QRBand2->beforePrint = [this](report::Band& sender, bool& print) {
        QRBand2BeforePrint(sender, print);
    };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(report::Report&)
{
    CarregaLogotipo();
}

// Leaves the print flag as it came, so loading the logo has no say in whether the header prints.
void TF_Relatorio_Default5::QRBand2BeforePrint(report::Band&, bool&)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    // A disabled image returns without being marked, so enabling it later still lets the next
    // event load the logo.
    if (!QRImage1->isEnabled() || QRImage1->tag() != 0)
        return;
    // Marked before the attempt, so a missing logo or a failure also counts as done and is not
    // retried on later pages.
    QRImage1->setTag(1);
    try {
        if (std::optional<QImage> logo = LogotipoEmpresa())
            QRImage1->setPicture(logo->copy());
        else
            QRImage1->clearPicture();
    } catch (...) {
        // A logo is decoration: whatever went wrong, the report prints without it.
        QRImage1->clearPicture();
    }
}
