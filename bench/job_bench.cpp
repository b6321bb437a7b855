// The conversion job in-process, on the documents of bench/data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console_sink.h"
#include "document/current_directory.h"
#include "document/job_buffers.h"
#include "document/load_source.h"
#include "driver/run_job.h"
#include "inline/inline_pass.h"
#include "structure/classify_lines.h"
#include "structure/final_pass.h"
#include "structure/layout_pass.h"

namespace {

using namespace tamsek;

// Times each document in two ways: the four passes alone on text loaded once, and RunJob from
// source file to written page. Both benchmarks discard console output and set the global
// CurrentDirectory before loading anything, since documents are named without a folder. Both also
// work in the buffers Job() returns, so each clears them before its own LoadSource.
void NullSink(const char*, std::size_t) {}

const char* const kDocuments[] = {
    "example.txt",     "japanese-4k.txt", "japanese-8k.txt",  "tabs-8192.txt", "spaces-8192.txt",
    "one-line-8k.txt", "lines-1026.txt",  "inline-limit.txt", "dense-8k.txt",
};

// CurrentDirectory on the data folder, as the program would see it.
void UseDataDirectory() {
  // A data folder /a/b becomes z:\a\b.
  std::string dos = std::string("z:") + TAMSEK_BENCH_DATA;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  std::strncpy(CurrentDirectory, dos.c_str(), sizeof CurrentDirectory - 1);
}

// The four passes on a loaded document.
void Passes(benchmark::State& state, const char* name) {
  SetConsoleSink(NullSink);
  UseDataDirectory();
  JobBuffers& job = Job();
  ClearJobBuffers(job);
  const int n = LoadSource(job, name);
  if (n <= 0) {
    state.SkipWithError("cannot load");
    return;
  }
  static char source[kPageRoom];
  // The passes use DocumentBuffer for output too, so the loaded text is kept aside to start every
  // iteration from the same input.
  std::memcpy(source, job.DocumentBuffer, kDocumentCapacity);
  for (auto _ : state) {
    // This restoring copy runs inside the timed loop, so its cost is part of the result.
    std::memcpy(job.DocumentBuffer, source, kDocumentCapacity);
    // As the job chains them: each pass reads the page the one before left.
    const LineLengthTable& lengths = ClassifyLines(job);
    // A negative result leaves the page to be read from DocumentBuffer; otherwise it is in
    // WorkBuffer.
    const char* inlined =
        InlinePass(job, lengths, job.DocumentBuffer, job.WorkBuffer) >= 0 ? job.WorkBuffer : job.DocumentBuffer;
    // Each later pass writes to the buffer its input is not in: inlined in WorkBuffer, laid out in
    // DocumentBuffer, finished in WorkBuffer.
    char* laidOut = inlined == job.WorkBuffer ? job.DocumentBuffer : job.WorkBuffer;
    LayoutPass(job, inlined, laidOut);
    char* finished = laidOut == job.WorkBuffer ? job.DocumentBuffer : job.WorkBuffer;
    benchmark::DoNotOptimize(FinalPass(job, laidOut, finished));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
  SetConsoleSink(nullptr);
}

// The whole job: clearing, loading, the passes, writing the page.
void WholeJob(benchmark::State& state, const char* name) {
  SetConsoleSink(NullSink);
  UseDataDirectory();
  char out[256];
  // The process id keeps benchmarks running at once from writing the same page.
  std::snprintf(out, sizeof out, "/tmp/tamsek-bench-%d.htm", static_cast<int>(getpid()));
  for (auto _ : state) benchmark::DoNotOptimize(RunJob(name, out));
  std::remove(out);
  JobBuffers& job = Job();
  ClearJobBuffers(job);
  // Loaded again after the timed loop only to learn the source's size for the throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LoadSource(job, name));
  SetConsoleSink(nullptr);
}

int Register() {
  for (const char* name : kDocuments) {
    benchmark::RegisterBenchmark((std::string("Passes/") + name).c_str(), Passes, name);
    benchmark::RegisterBenchmark((std::string("RunJob/") + name).c_str(), WholeJob, name);
  }
  return 0;
}

// Initializing this constant runs Register before main, so the benchmarks exist when the library
// looks for them.
const int kRegistered = Register();

}  // namespace
