// A test-only hook of the desktop app: with QUILLNEST_SELFTEST=<file> set, once the main
// window's page has loaded, the app runs a fixed series of checks from inside the page
// (commands through the scheme, assets, the preferences global, new windows, printing to
// PDF, the window placement), writes one "name<TAB>observation" line per check to the file
// and quits. The desktop test suite (scripts/suites/extra-desktop.sh) judges the lines.
// With QUILLNEST_BENCH=<file> it instead writes timings (first page load, command round
// trips, asset throughput) for the benchmark.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

namespace qn::gtk {

class SelfTestHost {
public:
    virtual ~SelfTestHost() = default;
    virtual std::vector<std::string> window_labels() = 0;
    virtual WebKitWebView* view(const std::string& label) = 0;
    virtual GtkWindow* window(const std::string& label) = 0;
};

class SelfTest {
public:
    virtual ~SelfTest() = default;
    // The hook asked for by the environment, or nullptr. Main thread.
    static std::unique_ptr<SelfTest> from_environment(SelfTestHost& host);
    // A window's page finished loading. Main thread.
    virtual void page_loaded(const std::string& label) = 0;
    // The exit code once the checks ran.
    virtual int exit_code() const = 0;
};

}  // namespace qn::gtk
