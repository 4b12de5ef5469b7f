#pragma once
// The rows a report prints, one record at a time (not to be confused with db::DataSource, which
// tells bound controls of a dataset's changes).
//
// The report calls first(), then next() after each record, until eof(). At eof the last
// record stays current (the classic dataset rule), so a summary band still reads it; an
// empty source has no current record and value() then returns null. prior() steps back one
// record; the report uses it to print a group footer with the values of the group it closes.
//
// value() throws std::out_of_range naming the field when the source has no such field.
// Field names compare without regard to case.
//
// beginRun() and endRun() bracket one print run (endRun also after a failure, and must not
// throw): a source over a screen's dataset keeps its controls still and puts the cursor back.

#include "db/Variant.h"

#include <string>
#include <string_view>

namespace report {

class ReportSource
{
public:
    virtual ~ReportSource() = default;

    virtual void beginRun() {}
    virtual void endRun() noexcept {}

    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() const = 0;
    virtual bool isEmpty() const = 0;

    virtual bool hasField(std::string_view name) const = 0;
    virtual db::Variant value(std::string_view name) const = 0;
    // The text a user sees for the field when the report element has no format of its own
    // (the dataset's display format, for example). Defaults to numbers with a decimal comma
    // and no grouping ("1234,5"), dates "dd/mm/yyyy" (with the time when there is one).
    virtual std::string displayText(std::string_view name) const;
};

} // namespace report
