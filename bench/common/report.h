// Benchmark rows and the small statistics every benchmark program shares. A row is one line
// "BENCH {json}" on stdout: {workload, ours, anchor, unit, target, limit, note?} for a
// measured workload, or {workload, ours: null, anchor: null, …, error} for one that failed —
// a failed workload never prints a time. scripts/bench-table.mjs judges the rows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qn::bench {

// What a row is judged by; every bound given must hold. No bound: a report-only row.
struct Limit {
    std::optional<double> ratio;  // ours ≤ ratio × anchor
    std::optional<double> max;    // ours ≤ max
    std::optional<double> delta;  // ours ≤ anchor + delta
};
inline Limit ratio(double r) { return {r, std::nullopt, std::nullopt}; }
inline Limit at_most(double m) { return {std::nullopt, m, std::nullopt}; }
inline Limit plus_at_most(double d) { return {std::nullopt, std::nullopt, d}; }
inline Limit report_only() { return {}; }

struct Row {
    Row(std::string workload, std::string target, Limit limit, std::string note = "")
        : workload(std::move(workload)), target(std::move(target)), limit(limit), note(std::move(note)) {}
    std::string workload;
    std::string target;  // the limit in words, "≤ 2x", "≤ +150 ms"
    Limit limit;
    std::string note;
    std::string unit = "ms";
};

// Prints a measured row.
void print_row(const Row& row, double ours, std::optional<double> anchor);
// Prints the failed row of a workload that could not be measured, with the reason.
void print_failure(const Row& row, const std::string& error);

double time_ms(const std::function<void()>& fn);
// Nearest-rank percentile (p in 0..1) and median; NaN for no values.
double percentile(std::vector<double> values, double p);
double median(std::vector<double> values);

}  // namespace qn::bench
