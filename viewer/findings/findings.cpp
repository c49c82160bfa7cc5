// The table of findings: the rows the rule files give beside their rules,
// one per kind, merged in the order the kinds are listed, most important
// first.

#include "findings.h"
#include "rules.h"

#include <array>
#include <span>
#include <string>

namespace input_report {
namespace {

using rules::Row;
using rules::Severity;

constexpr std::size_t kinds = static_cast<std::size_t>(FindingKind::count);

// The rows of every rule file by kind, and how many rows each kind has
// there: one each when the table is whole.
struct Table {
    std::array<const Row *, kinds> rows{};
    std::array<std::size_t, kinds> rows_per_kind{};
};

const Table &table()
{
    static const Table merged = [] {
        Table table;
        for (const std::span<const Row> part :
             {rules::device_rows(), rules::control_rows(), rules::player_rows()}) {
            for (const Row &each : part) {
                const auto k = static_cast<std::size_t>(each.kind);
                if (k < kinds) {
                    table.rows[k] = &each;
                    ++table.rows_per_kind[k];
                }
            }
        }
        return table;
    }();
    return merged;
}

const Row &row(FindingKind kind)
{
    return *table().rows[static_cast<std::size_t>(kind)];
}

} // namespace

std::size_t finding_kind_count()
{
    return kinds;
}

std::vector<FindingKind> kinds_without_one_row()
{
    std::vector<FindingKind> wrong;
    for (std::size_t k = 0; k < kinds; ++k) {
        if (table().rows_per_kind[k] != 1) {
            wrong.push_back(static_cast<FindingKind>(k));
        }
    }
    return wrong;
}

const char *finding_code(FindingKind kind)
{
    return row(kind).code;
}

const char *finding_severity(FindingKind kind)
{
    // The switch has no default, so compilers that warn about unhandled enumerators can point out
    // a new severity. The note case leaves through the last return, which also gives every path a
    // value.
    switch (row(kind).severity) {
    case Severity::problem:
        return "problem";
    case Severity::warning:
        return "warning";
    case Severity::note:
        break;
    }
    return "note";
}

const char *finding_meaning(FindingKind kind)
{
    return row(kind).meaning;
}

const char *finding_advice(FindingKind kind)
{
    return row(kind).advice;
}

// Unlike its neighbours this builds its text anew on each call, so the caller owns the string and
// may prefer to keep it rather than ask repeatedly.
std::string finding_rule(FindingKind kind)
{
    return row(kind).when();
}

bool about_players(FindingKind kind)
{
    return row(kind).about_players;
}

ControlFault control_fault(FindingKind kind)
{
    return row(kind).fault;
}

// The rules run in the table's order, so the findings come out in it.
std::vector<Finding> findings_of(const Report &report, const Analysis &analysis)
{
    std::vector<Finding> findings;
    for (const Row *each : table().rows) {
        rules::Found found(each->kind, findings);
        each->rule(report, analysis, found);
    }
    return findings;
}

} // namespace input_report
