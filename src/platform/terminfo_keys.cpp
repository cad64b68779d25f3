/*
 * Builds one fixed table, at compile time, that pairs terminfo capability names with a key code
 * and a Shift flag. The F-key rows are worked out from the number in the name, and the written-out
 * rows for the other keys follow them. The caller gets a span over static storage, so it stays
 * valid for the whole run and nobody has to free it.
 */
#include "platform/terminfo_keys.h"

#include <array>

namespace qp::platform {
namespace {
namespace key = ui::key;
using ui::KeyCode;

constexpr const char* kFunctionKeyNames[] = {
    "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11", "kf12",
    "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22", "kf23", "kf24",
    "kf25", "kf26", "kf27", "kf28", "kf29", "kf30", "kf31", "kf32", "kf33", "kf34", "kf35", "kf36",
    "kf37", "kf38", "kf39", "kf40", "kf41", "kf42", "kf43", "kf44", "kf45", "kf46", "kf47", "kf48",
    "kf49", "kf50", "kf51", "kf52", "kf53", "kf54", "kf55", "kf56", "kf57", "kf58", "kf59", "kf60"};
}  // namespace

std::span<const NamedKey> TerminfoKeyNames() {
  static constexpr auto kNames = [] {
    // The size must match the rows filled in below. A row too many would write past the array,
    // which a constant expression refuses to compile; a row too few would leave a last entry with
    // a null name.
    std::array<NamedKey, 60 + 38> names{};
    size_t i = 0;
    // kf1-12 plain, 13-24 Shift, 25-36 Ctrl, 37-48 Ctrl-Shift, 49-60 Alt.
    for (int n = 1; n <= 60; ++n) {
      const int f = (n - 1) % 12 + 1;
      const int group = (n - 1) / 12;
      // For kf40, f is 39 % 12 + 1 = 4 and group is 39 / 12 = 3. Groups 2 and 3 both end in CtrlF,
      // so only the shift flag tells kf40 from kf28.
      const KeyCode k = group == 0   ? key::F(f)
                        : group == 1 ? key::ShiftF(f)
                        : group == 4 ? key::AltF(f)
                                     : key::CtrlF(f);
      names[i++] = {kFunctionKeyNames[n - 1], k, group == 1 || group == 3};
    }
    const NamedKey rest[] = {
        {"khome", key::kHome, false},      {"kend", key::kEnd, false},
        {"kpp", key::kPgUp, false},        {"knp", key::kPgDn, false},
        {"kich1", key::kIns, false},       {"kdch1", key::kDel, false},
        {"kcuu1", key::kUp, false},        {"kcud1", key::kDown, false},
        {"kcub1", key::kLeft, false},      {"kcuf1", key::kRight, false},
        {"kcbt", key::kShiftTab, true},    {"kent", key::kEnter, false},
        {"ka1", key::kHome, false},        {"ka3", key::kPgUp, false},
        {"kc1", key::kEnd, false},         {"kc3", key::kPgDn, false},
        {"kHOM5", key::kCtrlHome, false},  {"kEND5", key::kCtrlEnd, false},
        {"kPRV5", key::kCtrlPgUp, false},  {"kNXT5", key::kCtrlPgDn, false},
        {"kLFT5", key::kCtrlLeft, false},  {"kRIT5", key::kCtrlRight, false},
        {"kUP5", key::kUp, false},         {"kDN5", key::kDown, false},
        {"kDC5", key::kDel, false},        {"kHOM", key::kHome, true},
        {"kEND", key::kEnd, true},         {"kPRV", key::kPgUp, true},
        {"kNXT", key::kPgDn, true},        {"kLFT", key::kLeft, true},
        {"kRIT", key::kRight, true},       {"kUP", key::kUp, true},
        {"kDN", key::kDown, true},         {"kDC", key::kDel, true},
        {"kIC", key::kIns, true},          {"kpADD", key::kGreyPlus, false},
        {"kpSUB", key::kGreyMinus, false}, {"kpMUL", key::kGreyStar, false},
    };
    for (const NamedKey& k : rest) names[i++] = k;
    return names;
  }();
  return kNames;
}

}  // namespace qp::platform
