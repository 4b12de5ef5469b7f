#pragma once
// The default printed report frame: an A4 portrait page (10 mm margins, Arial 10 pt) with the
// company logo and a title in the page header, and the product line, the date of issue and
// the page number in the page footer. Positions are report pixels (96 per inch) inside the
// margins; the printable width is 718 pixels in portrait.
//
// The logo is read once per report instance, by whichever before-print event comes first
// (the report's or the page header's): QRImage1's tag marks it loaded. A disabled QRImage1
// is never filled. No logo for the current company leaves the area empty.
//
//     TF_Relatorio_Default5 rel;
//     rel.QRLabel1->setText("Lotes de solicitação");
//     rel.preview();

#include "report/model/Band.h"
#include "report/model/Image.h"
#include "report/model/Label.h"
#include "report/model/Report.h"
#include "report/model/Shape.h"
#include "report/model/SystemData.h"

class TF_Relatorio_Default5 : public report::Report
{
public:
    TF_Relatorio_Default5();
    virtual ~TF_Relatorio_Default5() = default;

    report::Band* QRBand2; // page header
    report::Label* QRLabel1;
    report::Image* QRImage1;
    report::Shape* QRShape2;

    report::Band* QRBand4; // page footer
    report::Label* QRLabel4;
    report::Label* QRLabel5;
    report::SystemData* QRSysData1;
    report::Label* QRLabel6;
    report::SystemData* QRSysData2;
    report::Shape* ShapeRodape;

    void QuickRepBeforePrint(report::Report& Sender);
    void QRBand2BeforePrint(report::Band& Sender, bool& PrintBand);

private:
    void CarregaLogotipo();
};
