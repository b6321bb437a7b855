// How the fuzz target reads its input: up to kMaxJobs jobs, each a mode
// byte and a source, separated by kJobSeparator (anything after the last
// separator the target takes belongs to the last job).
#pragma once

#include <string_view>

#include "document/encode_page.h"
#include "document/substitute_character.h"
#include "driver/options.h"

namespace tamsek::fuzz {

inline constexpr int kMaxJobs = 4;
// Bytes no Shift-JIS or UTF-8 text holds, so few sources are cut by chance.
inline constexpr std::string_view kJobSeparator =
    "\xff"
    "JOB\xff";

// The options of a job, as the command line gives them, from its first
// byte:
//   bit 0     --large
//   bits 1-2  --from: shift_jis, utf-8, utf-16, auto
//   bit 3     --meta
//   bit 4     --to=utf-8
//   bits 5-6  --substitute: none, mark, reference, none
struct JobMode {
  bool large = false;
  SourceEncoding from = SourceEncoding::kShiftJis;
  bool meta = false;
  PageEncoding to = PageEncoding::kShiftJis;
  Substitution substitute = Substitution::kNone;
};

constexpr JobMode ModeOf(unsigned char b) {
  constexpr SourceEncoding kFrom[] = {SourceEncoding::kShiftJis, SourceEncoding::kUtf8, SourceEncoding::kUtf16,
                                      SourceEncoding::kAuto};
  constexpr Substitution kSubstitute[] = {Substitution::kNone, Substitution::kMark, Substitution::kReference,
                                          Substitution::kNone};
  return {.large = (b & 1) != 0,
          .from = kFrom[(b >> 1) & 3],
          .meta = (b & 8) != 0,
          .to = (b & 16) != 0 ? PageEncoding::kUtf8 : PageEncoding::kShiftJis,
          .substitute = kSubstitute[(b >> 5) & 3]};
}

struct JobInputs {
  struct Job {
    JobMode mode;
    std::string_view source;
  };
  Job job[kMaxJobs];
  int count = 0;

  explicit JobInputs(std::string_view input) {
    while (!input.empty() && count < kMaxJobs) {
      const std::size_t cut = count + 1 < kMaxJobs ? input.find(kJobSeparator) : std::string_view::npos;
      const std::string_view one = input.substr(0, cut);
      if (!one.empty()) job[count++] = {ModeOf(static_cast<unsigned char>(one[0])), one.substr(1)};
      if (cut == std::string_view::npos) break;
      input.remove_prefix(cut + kJobSeparator.size());
    }
  }
};

}  // namespace tamsek::fuzz
