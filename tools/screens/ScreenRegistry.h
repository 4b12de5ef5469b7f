#pragma once
// What tools/screens renders: every screen registers a function that builds it (hidden, with
// its data), and every report a function that writes it as a PDF. Add a screen by dropping a
// .cpp file into tools/screens:
//
//     #include "ScreenRegistry.h"
//     #include "errors/U_Erro.h"
//
//     static const screens::Registration erro("F_Erro", [] {
//         return ui::Application::instance()->createForm<TF_Erro>();
//     });
//     static const screens::Registration relatorio = screens::Registration::report(
//         "Relatorio_Inconsistencia", [](const QString& pdf) { ...write pdf... });
//
// The tool runs on the library's own state, as after DBSync on a session of the ERP database
// (the data module, F_Erro, the language of --language), with the offscreen platform. A screen
// is shown, painted to "<name>.png" and freed; the name is the form object's ("F_Erro").

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace ui {
class Form;
}

namespace screens {

using MakeScreen = std::function<ui::Form*()>;
using WriteReport = std::function<void(const QString& pdfPath)>;

struct Entry
{
    std::string name;
    MakeScreen screen; // one of the two
    WriteReport report;
};

std::vector<Entry>& registry();

class Registration
{
public:
    Registration(std::string formName, MakeScreen make)
    {
        registry().push_back({std::move(formName), std::move(make), {}});
    }
    static Registration report(std::string name, WriteReport write)
    {
        return Registration(std::move(name), std::move(write));
    }

private:
    Registration(std::string name, WriteReport write)
    {
        registry().push_back({std::move(name), {}, std::move(write)});
    }
};

} // namespace screens
