#pragma once
// Running one operation of a benchmark in a process of its own, side by side
// with a python3 script doing the same, and printing the two figures.

#include "catalog_core/base/json_io.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tessellor::bench {

struct Measure {
    double seconds = 0;
    double peak_added_mb = 0;
};

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
inline long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) != 0) continue;
        const size_t digits = line.find_first_of("0123456789");
        long kb = 0;
        if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), kb);
        return kb;
    }
    return 0;
}

// Runs the operation in a child process: its time, and its peak resident
// memory above what it had when it started (the peak is reset first).
inline Measure in_child(const std::function<void()>& op) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long base = status_kb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        op();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double result[2] = {seconds, static_cast<double>(status_kb("VmHWM") - base) / 1024.0};
        [[maybe_unused]] const auto written = ::write(fds[1], result, sizeof result);
        ::_exit(0);
    }
    ::close(fds[1]);
    double result[2] = {0, 0};
    [[maybe_unused]] const auto got = ::read(fds[0], result, sizeof result);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return {result[0], result[1]};
}

// Measures the operation in this process and prints the figures as one JSON
// line, for in_fresh_process.
inline void print_measure(const std::function<void()>& op) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = status_kb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    op();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << json::dump_compact(json::object{{"seconds", seconds},
                                                 {"peak_added_mb", static_cast<double>(status_kb("VmHWM") - base) / 1024.0}})
              << std::endl;
}

// Reads the JSON figures a command printed last.
inline std::optional<Measure> measure_of_command(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    const size_t line = out.rfind('{');
    const auto parsed = line == std::string::npos ? std::nullopt : json::parse(out.substr(line));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto& o = parsed->get_object();
    return Measure{o.at("seconds").to_number<double>(), o.at("peak_added_mb").to_number<double>()};
}

// This benchmark program run again with the arguments, in a process that
// holds nothing but what the operation needs (a forked child would pay for
// copying the parent's pages); the program answers them with print_measure.
inline std::optional<Measure> in_fresh_process(const std::vector<std::string>& args) {
    std::string command = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const auto& a : args) command += " " + a;
    return measure_of_command(command);
}

// What every python3 side starts with: measure_start() before the measured
// work, measure_report(started) after it (prints the figures as JSON).
inline constexpr const char* PYTHON_MEASURE = R"py(
import json, sys, time

def status_kb(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split(":")[1].split()[0])
    return 0

def measure_start():
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    return status_kb("VmRSS"), time.perf_counter()

def measure_report(started):
    base, start = started
    print(json.dumps({"seconds": time.perf_counter() - start, "peak_added_mb": (status_kb("VmHWM") - base) / 1024.0}))
)py";

// Runs PYTHON_MEASURE and the script with /usr/bin/python3 and the arguments.
// Nothing when python3 or openpyxl is missing or the script fails.
inline std::optional<Measure> python_side(const std::filesystem::path& script_file, const std::string& script,
                                          const std::vector<std::string>& args) {
    std::ofstream(script_file) << PYTHON_MEASURE << script;
    std::string command = "/usr/bin/python3 " + script_file.string();
    for (const auto& a : args) command += " " + a;
    return measure_of_command(command);
}

// A number with a fixed count of decimals, whatever the process locale.
inline std::string fixed(double value, int decimals) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr;
    return std::string(buf, end);
}

inline void print_line(const char* what, const std::optional<Measure>& maybe_ours, const std::optional<Measure>& theirs) {
    if (!maybe_ours) {
        std::cout << what << ": this program's run failed\n";
        return;
    }
    const Measure& ours = *maybe_ours;
    std::cout << what << ": this program " << fixed(ours.seconds, 3) << " s, peak +" << fixed(ours.peak_added_mb, 1)
              << " MB";
    if (theirs) {
        std::cout << "   openpyxl " << fixed(theirs->seconds, 3) << " s, peak +" << fixed(theirs->peak_added_mb, 1)
                  << " MB   time ratio " << fixed(ours.seconds / theirs->seconds, 3) << "\n";
    } else {
        std::cout << "   openpyxl not available (/usr/bin/python3 with python3-openpyxl)\n";
    }
}

}  // namespace tessellor::bench
