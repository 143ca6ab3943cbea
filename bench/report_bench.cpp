// The teachers' report on a class's results file of a million rows: the table and the web
// page, beside the naive reader (std::getline, fields split by a stringstream into strings,
// totals in an ordered map keyed by strings), measured in the same run.
#include "tools/report.h"
#include "tools/results_csv.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr long row_count = 1000000;

// 30 pupils working through every lesson and article, as a class would over a school year.
const std::string& class_file() {
    static std::string path;
    if (!path.empty()) return path;
    char pattern[] = "/tmp/quillby-report-bench-XXXXXX";
    int fd = mkstemp(pattern);
    close(fd);
    path = pattern;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "%s\n", results_header);
    std::string row;
    // What a score box below 100 missed, as most rows of a class say it.
    RuleTally missed{};
    missed.missed[int(CapitalRule::day)] = 2;
    missed.missed[int(CapitalRule::sentence_start)] = 1;
    missed.wrong[int(SmallReason::season)] = 1;
    for (long i = 0; i < row_count; ++i) {
        int pupil = int(i % 30);
        int kind = int(i / 30 % 4);
        ResultRecord r{Activity(kind),
                       int16_t(i / 120 % 20 + 1),
                       "  The names of people  ",
                       0,
                       0,
                       0,
                       -1,
                       3,
                       1,
                       0};
        if (r.activity == Activity::practice)
            r = {r.activity, r.number, r.title, 2, 3, 1, 75, 3, 1, 0};
        if (r.activity == Activity::apply || r.activity == Activity::corrections)
            r.number = int16_t(r.number % 10 + 1);
        if (r.activity == Activity::apply)
            r = {r.activity, r.number, "A Rainy Saturday", 0, 0, 2, int16_t(i % 101), 9, 2, 1};
        if (r.activity == Activity::practice || r.activity == Activity::apply) r.by_rule = &missed;
        row = results_row("2026-03-09T14:05:00+01:00", "Pupil " + std::to_string(pupil), r);
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    return path;
}

void BM_ReportTable(benchmark::State& state) {
    const std::string& path = class_file();
    std::FILE* null = std::fopen("/dev/null", "w");
    for (auto _ : state) benchmark::DoNotOptimize(report_results(path, std::nullopt, null, stderr));
    std::fclose(null);
    state.SetItemsProcessed(state.iterations() * row_count);
}
BENCHMARK(BM_ReportTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportWebPage(benchmark::State& state) {
    const std::string& path = class_file();
    std::string page = path + ".html";
    for (auto _ : state) benchmark::DoNotOptimize(report_results(path, page, stdout, stderr));
    std::remove(page.c_str());
    state.SetItemsProcessed(state.iterations() * row_count);
}
BENCHMARK(BM_ReportWebPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The naive way: no quoting rules, a string for every field, a tree of strings for totals.
void BM_ReportNaive(benchmark::State& state) {
    const std::string& path = class_file();
    for (auto _ : state) {
        std::ifstream in(path);
        std::map<std::string, std::map<std::string, std::pair<long, int>>> totals;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::stringstream fields(line);
            std::vector<std::string> f;
            for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
            if (f.size() != 11) continue;
            auto& t = totals[f[1]][f[2] + " " + f[3]];
            ++t.first;
            if (!f[7].empty()) t.second = std::max(t.second, std::stoi(f[7]));
        }
        benchmark::DoNotOptimize(totals.size());
    }
    state.SetItemsProcessed(state.iterations() * row_count);
}
BENCHMARK(BM_ReportNaive)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(class_file().c_str());
    return 0;
}
