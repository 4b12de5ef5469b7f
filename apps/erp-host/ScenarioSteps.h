#pragma once
// What the three parts of the scenario runner share: a step's outcome and builder, the words
// of a script line, grid rows as a script names them, and the builders of the driving part
// (ScenarioDriver.cpp) and of the checks (ScenarioChecks.cpp) that reading a script
// (ScenarioScript.cpp) hands each line to. Included only by those files.

#include "ScenarioRunner.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTableView;
class QWidget;

namespace scenario {

using Outcome = ScenarioRunner::Outcome;

inline Outcome done()
{
    return {Outcome::Done, {}};
}
inline Outcome retry(const QString& why)
{
    return {Outcome::Retry, why};
}
inline Outcome failure(const QString& why)
{
    return {Outcome::Fail, why};
}

// A step's run: one try, and what came of it.
using Builder = std::function<Outcome(ScenarioRunner&)>;

// A grid row as a script names it: a number from 1, or "Caption=value" for the first row whose
// cell under that caption shows the value.
struct RowRef
{
    int index = -1;
    QString caption, value;
};

// A script line's words as the step builders read them: a refused line leaves *why set.
struct StepWords
{
    const QStringList& a;
    QString* why;
    // The line has exactly `count` words; else why says what was expected.
    bool need(int count, const char* usage) const;
    // A grid row as the script names it; else why says what a row is.
    bool row(const QString& text, RowRef* row) const;
};

// --- ScenarioDriver.cpp: finding and driving windows and controls

// A step on one control of a visible window: it waits until the control is there and, for an
// action, enabled in the active window; then `body` acts or checks.
Builder onControl(const QString& path, bool acts,
                  std::function<Outcome(ScenarioRunner&, QWidget*)> body);

Builder grid(const QString& path, bool acts,
             std::function<Outcome(ScenarioRunner&, QTableView*)> body);

// The step of a driving verb (export, click, dblclick, select, type, key, answer, wait,
// choose, screenshot); nullopt for any other verb.
std::optional<Builder> driveStep(const StepWords& words);

// --- ScenarioChecks.cpp: messages, texts, grids and SQL

QString quoted(const QString& s);

// The text a user reads in a control.
QString controlText(QWidget* w);

int columnByCaption(QTableView* table, const QString& caption);

// The row's index in the grid, or -1 with why.
int findRow(QTableView* table, const RowRef& row, QString* why);

// The step of a checking verb (expect, sql, setup); nullopt for any other verb.
std::optional<Builder> checkStep(const StepWords& words);

} // namespace scenario
