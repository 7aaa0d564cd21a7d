// Benchmark rows (see report.h).
#include "common/report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include "util/json.h"

namespace qn::bench {

namespace {

// No bound gives null, which marks a report-only row. Otherwise the object holds only the given
// bounds; for example ratio(1.1) gives {"ratio":1.1}.
Json limit_json(const Limit& l) {
    if (!l.ratio && !l.max && !l.delta) return nullptr;
    Json j = Json::object();
    if (l.ratio) j["ratio"] = *l.ratio;
    if (l.max) j["max"] = *l.max;
    if (l.delta) j["delta"] = *l.delta;
    return j;
}

// A missing, NaN or infinite value gives null. Anything else is rounded to three decimals, so
// 12.34567 becomes 12.346.
Json figure(std::optional<double> v) {
    if (!v || !std::isfinite(*v)) return nullptr;
    return std::round(*v * 1000) / 1000;
}

// The error and note keys appear only when not empty. std::endl flushes each row as one complete
// line.
void emit(const Row& row, Json ours, Json anchor, const std::string& error) {
    Json j = {{"workload", row.workload}, {"ours", std::move(ours)},     {"anchor", std::move(anchor)},
              {"unit", row.unit},         {"target", row.target},         {"limit", limit_json(row.limit)}};
    if (!error.empty()) j["error"] = error;
    if (!row.note.empty()) j["note"] = row.note;
    std::cout << "BENCH " << to_json_text(j) << std::endl;
}

}  // namespace

// A non-finite figure, such as the NaN that median gives for no values, becomes a failure row
// instead.
void print_row(const Row& row, double ours, std::optional<double> anchor) {
    if (!std::isfinite(ours)) {
        print_failure(row, "no figure was measured");
        return;
    }
    emit(row, figure(ours), figure(anchor), "");
}

void print_failure(const Row& row, const std::string& error) { emit(row, nullptr, nullptr, error); }

double time_ms(const std::function<void()>& fn) {
    auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sorts a copy and takes index round(p × (n − 1)). With n = 5 and p = 0.5 that is index 2, the
// middle value; with n = 4 it is 1.5 + 0.5, index 2, the upper middle. An index past the end is
// clamped to the last value.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

}  // namespace qn::bench
