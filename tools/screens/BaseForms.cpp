// The base forms of the single-record chain.

#include "ScreenRegistry.h"

#include "forms/C_Global_Form5.h"
#include "forms/C_Single_Form5.h"
#include "ui/core/Application.h"

namespace {

const screens::Registration globalForm5("F_Global_Form5", [] {
    return ui::Application::instance()->createForm<TF_Global_Form5>();
});

const screens::Registration singleForm5("F_Single_Form5", [] {
    return ui::Application::instance()->createForm<TF_Single_Form5>();
});

} // namespace
