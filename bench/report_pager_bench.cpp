// The report viewer on a long report: opening it and drawing the first screen, going
// to its end (which reads all of it), and a search that finds nothing (which reads and
// renders every line). The report is 5000 pages of 60 lines, as the report run writes
// them (lines ending in line feed and carriage return, a form feed after each footer),
// 22 MB, in the system's temporary folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/env.h"
#include "print/report_pager.h"

namespace qp::print {
namespace {

constexpr int kPages = 5000;

const std::string& ReportPath() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("qp-pager-bench-" + std::to_string(::getpid()) + ".TMP"))
                              .string();
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << '\r';
    char line[96];
    for (int page = 1; page <= kPages; ++page) {
      for (int l = 1; l <= 59; ++l) {
        std::snprintf(line, sizeof line,
                      "%02d/%02d/91  %2d  Payee number %-20d  Groceries      %12s\n\r",
                      page % 12 + 1, l % 28 + 1, page % 99, l, "1,234.56");
        out << line;
      }
      std::snprintf(line, sizeof line, "%36sPAGE %3d\f", "", page);
      out << line;
    }
    return p;
  }();
  return path;
}

std::unique_ptr<ReportPager> Open(data::Env& env) {
  std::unique_ptr<ReportPager> pager;
  if (!ReportPager::Open(env, ReportPath(), &pager).ok()) std::abort();
  return pager;
}

void BM_OpenAndFirstScreen(benchmark::State& state) {
  data::PosixEnv env;
  for (auto _ : state) {
    std::unique_ptr<ReportPager> pager = Open(env);
    benchmark::DoNotOptimize(pager->Window());
  }
}
BENCHMARK(BM_OpenAndFirstScreen)->Unit(benchmark::kMicrosecond);

void BM_OpenAndEnd(benchmark::State& state) {
  data::PosixEnv env;
  for (auto _ : state) {
    std::unique_ptr<ReportPager> pager = Open(env);
    pager->End();
    benchmark::DoNotOptimize(pager->Window());
  }
}
BENCHMARK(BM_OpenAndEnd)->Unit(benchmark::kMillisecond);

void BM_SearchThatFindsNothing(benchmark::State& state) {
  data::PosixEnv env;
  for (auto _ : state) {
    std::unique_ptr<ReportPager> pager = Open(env);
    benchmark::DoNotOptimize(pager->Search("no such payee"));
  }
}
BENCHMARK(BM_SearchThatFindsNothing)->Unit(benchmark::kMillisecond);

void BM_PageDownOnceIndexed(benchmark::State& state) {
  data::PosixEnv env;
  std::unique_ptr<ReportPager> pager = Open(env);
  pager->End();
  pager->Home();
  for (auto _ : state) {
    if (!pager->PageDown()) pager->Home();
    benchmark::DoNotOptimize(pager->Window());
  }
}
BENCHMARK(BM_PageDownOnceIndexed)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qp::print

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(qp::print::ReportPath().c_str());
  return 0;
}
