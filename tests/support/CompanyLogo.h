#pragma once
// A company logo as the ERP stores it: PNG bytes in korta_fis.EMPRESA.LOGOTIPO, written through
// "Data_Base" (GUI test binaries: it draws with QImage).

#include "db/Query.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace testsupport {

// A PNG of one colour.
inline QByteArray pngImage(QSize size, QColor color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// Stores a one-colour logo for the company (the row must exist).
inline void givenCompanyLogo(int empresa, QSize size, QColor color)
{
    const QByteArray png = pngImage(size, color);
    db::Query update;
    update.setDatabaseName("Data_Base");
    update.setSql("update korta_fis.empresa set logotipo = :logo where codigo_empresa = :empresa");
    update.paramByName("logo").setAsBlob(db::Blob(png.begin(), png.end()));
    update.paramByName("empresa").setAsInteger(empresa);
    update.execSql();
}

} // namespace testsupport
