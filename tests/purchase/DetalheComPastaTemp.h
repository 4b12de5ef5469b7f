#pragma once

#include "DetalheSolicitacaoFixture.h"
#include "TempDir.h"

#include <QByteArray>
#include <QtGlobal>

namespace detalhetest {

// The request detail with attachments: the files the screen writes for viewing go to a folder
// of the test's own (TMPDIR), which the test may read and which goes with it.
class DetalheComPastaTemp : public DetalheTest
{
protected:
    void SetUp() override
    {
        DetalheTest::SetUp();
        tinhaTmp = qEnvironmentVariableIsSet("TMPDIR");
        tmpAnterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(pastaTemp.path().string()));
    }
    void TearDown() override
    {
        if (tinhaTmp)
            qputenv("TMPDIR", tmpAnterior);
        else
            qunsetenv("TMPDIR");
        DetalheTest::TearDown();
    }

    testsupport::TempDir pastaTemp;

private:
    QByteArray tmpAnterior;
    bool tinhaTmp = false;
};

} // namespace detalhetest
