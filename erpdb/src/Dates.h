#pragma once
// Oracle DATE arithmetic on day counts: day 0 is 30/12/1899 00:00 and the time of day is the
// fraction (45658.5 is 01/01/2025 12:00). Values are taken to the nearest second, as an Oracle
// DATE holds seconds.

#include "Nls.h"

#include <string>
#include <string_view>

namespace erpdb::dates {

struct DateTime
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

long long daysFromCivil(int year, int month, int day); // day count of a calendar date
DateTime decompose(double dayCount);
double compose(const DateTime& dt);
int daysInMonth(int year, int month);
bool isLeapYear(int year);
int dayOfWeek(double dayCount); // 1 Sunday .. 7 Saturday

// Oracle ADD_MONTHS: the last day of a month maps to the last day of the target month, and a
// day that the target month lacks becomes its last day; the time of day is kept.
double addMonths(double dayCount, long long months);
double lastDay(double dayCount);
double monthsBetween(double a, double b);

// Oracle TRUNC(date, fmt) for the models DD/DDD/J, MM/MON/MONTH/RM, YYYY/YEAR/YY/Y/SYYYY/RR,
// Q, HH/HH12/HH24, MI, D/DY/DAY (Sunday starts the week), IW (Monday). Throws ORA-01898 for
// any other model.
double truncate(double dayCount, std::string_view format);

// Oracle TO_CHAR(date, fmt). Throws ORA-01821 for a model it does not know.
std::string format(double dayCount, std::string_view format, const Nls& nls);

// Oracle TO_DATE(text, fmt): elements missing from the text default to the first day of the
// current month of the current year (taken from `now`), at 00:00:00.
double parse(std::string_view text, std::string_view format, const Nls& nls, double now);

} // namespace erpdb::dates
