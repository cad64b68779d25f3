/*
 * Pins the on-disk record layouts of nine data files: sizes, field offsets and types, key
 * components and the exact bytes of encoded records. The first three tests read each file's
 * FileDef and compare it with tables of literal values, so a layout change has to be repeated here
 * on purpose. The last test goes through Encode and Decode instead, with expected bytes built by
 * hand, which ties the described offsets to what is written. The tests share no mutable state and
 * need no files on disk.
 */
#include "data/layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qp::data {
namespace {

// The order matters: the first test pairs entry i with row i of its own table, and the later
// tables name files by position, such as kFiles[5] for BAL. Add new files at the end.
const FileDef* const kFiles[] = {&PostitRecord::Def(),   &SorceRecord::Def(), &ExitemsRecord::Def(),
                                 &InexcatsRecord::Def(), &AcctsRecord::Def(), &BalRecord::Def(),
                                 &FnamRecord::Def(),     &PwRecord::Def(),    &XqpRecord::Def()};

// A record's size is the plain sum of its field widths with no alignment gaps, for example 2 + 20
// + 15 = 37 for ACCTS and 2 + 8 + 4 + 4 = 18 for BAL.
TEST(LayoutsTest, FilesHaveTheirNamesSizesAndFieldCounts) {
  struct Case {
    const char* name;
    const char* prefix;
    uint32_t bytes;
    size_t fields, keys;
  } cases[] = {
      {"POSTIT", "PO", 152, 12, 10}, {"SORCE", "SO", 48, 3, 2}, {"EXITEMS", "EX", 165, 8, 3},
      {"INEXCATS", "CT", 30, 2, 2},  {"ACCTS", "AC", 37, 3, 2}, {"BAL", "BA", 18, 4, 3},
      {"FNAM", "FN", 21, 2, 2},      {"PW", "PW", 128, 1, 1},   {"XQP", "XM", 18, 4, 0}};
  // The bound comes from cases, while the index is also used on kFiles, so both arrays must have
  // the same length.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const FileDef& d = *kFiles[i];
    EXPECT_EQ(d.name, cases[i].name);
    EXPECT_EQ(d.prefix, cases[i].prefix);
    EXPECT_EQ(d.record_size, cases[i].bytes) << d.name;
    EXPECT_EQ(d.fields.size(), cases[i].fields) << d.name;
    EXPECT_EQ(d.keys.size(), cases[i].keys) << d.name;
  }
}

TEST(LayoutsTest, FieldsSitAtTheirOffsets) {
  // One-letter names keep the rows below readable. In them a short is 2 bytes wide, a long 4 and a
  // real 8, while a string has whatever width its field needs.
  constexpr FieldType S = FieldType::kShort, L = FieldType::kLong, R = FieldType::kReal,
                      T = FieldType::kString;
  struct Case {
    const FileDef* def;
    const char* name;
    FieldType type;
    uint32_t offset, width;
  } cases[] = {
      {kFiles[0], "PO:ACTNO", S, 0, 2},
      {kFiles[0], "PO:ACTNAME", T, 2, 20},
      {kFiles[0], "PO:POSTDATE", L, 22, 4},
      {kFiles[0], "PO:ECAT", T, 26, 15},
      {kFiles[0], "PO:ICAT", T, 41, 15},
      {kFiles[0], "PO:PAYTO", T, 56, 25},
      {kFiles[0], "PO:FROM", T, 81, 25},
      {kFiles[0], "PO:CHECKNO", L, 106, 4},
      {kFiles[0], "PO:CLEAR", T, 110, 1},
      {kFiles[0], "PO:ACTMEM", T, 111, 25},
      {kFiles[0], "PO:AMTPOST", R, 136, 8},
      {kFiles[0], "PO:CUR_BAL", R, 144, 8},
      {kFiles[1], "SO:INAME", T, 0, 25},
      {kFiles[1], "SO:IAMT", R, 25, 8},
      {kFiles[1], "SO:ICAT", T, 33, 15},
      {kFiles[2], "EX:ENAME", T, 0, 25},
      {kFiles[2], "EX:EBUD", R, 25, 8},
      {kFiles[2], "EX:DUEDATE", S, 33, 2},
      {kFiles[2], "EX:ECAT", T, 35, 15},
      {kFiles[2], "EX:MEMO", T, 50, 25},
      {kFiles[2], "EX:ADDRS1", T, 75, 30},
      {kFiles[2], "EX:ADDRS2", T, 105, 30},
      {kFiles[2], "EX:CITYSTATEZIP", T, 135, 30},
      {kFiles[3], "CT:ICAT", T, 0, 15},
      {kFiles[3], "CT:ECAT", T, 15, 15},
      {kFiles[4], "AC:ACTNO", S, 0, 2},
      {kFiles[4], "AC:ACCTNAME", T, 2, 20},
      {kFiles[4], "AC:REALNO", T, 22, 15},
      {kFiles[5], "BA:ACTNO", S, 0, 2},
      {kFiles[5], "BA:BALANCE", R, 2, 8},
      {kFiles[5], "BA:DATE", L, 10, 4},
      {kFiles[5], "BA:TIME", L, 14, 4},
      {kFiles[6], "FN:FNAME", T, 0, 20},
      {kFiles[6], "FN:ALERT", T, 20, 1},
      {kFiles[7], "PW:PW1", T, 0, 128},
      {kFiles[8], "XM:C2", T, 0, 2},
      {kFiles[8], "XM:CN", T, 2, 2},
      {kFiles[8], "XM:CS", T, 4, 1},
      {kFiles[8], "XM:AMT", T, 5, 13},
  };
  // Counts the checked fields per file, in the order of kFiles.
  std::vector<int> seen(std::size(kFiles), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FieldDef* f = nullptr;
    for (const FieldDef& each : c.def->fields) f = each.name == c.name ? &each : f;
    // Stops here because the checks below dereference f, which stays null when no field has this
    // name.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, c.type);
    EXPECT_EQ(f->offset, c.offset);
    EXPECT_EQ(f->width, c.width);
    // Finds the file's position by comparing addresses, which works because the rows take their
    // def pointers from kFiles itself.
    ++seen[std::find(std::begin(kFiles), std::end(kFiles), c.def) - std::begin(kFiles)];
  }
  // Catches a field that is in a layout but has no row above. For BAL the four BA rows must match
  // four fields.
  for (size_t i = 0; i < std::size(kFiles); ++i) EXPECT_EQ(seen[i], kFiles[i]->fields.size());
}

// Ties each typed key constant to the key at its index. XQP has no keys and so no rows here.
TEST(LayoutsTest, KeysHaveTheirComponentsAndKinds) {
  struct Case {
    const FileDef* def;
    int index;  // the typed constant's index
    const char* name;
    bool unique;
    std::vector<std::string> components;
    uint32_t bytes;
  } cases[] = {
      {kFiles[0], PO_BY_ACTNO.index, "PO:BY_ACTNO", false, {"PO:ACTNO"}, 2},
      {kFiles[0], PO_BY_ACTNAME.index, "PO:BY_ACTNAME", false, {"PO:ACTNAME"}, 20},
      {kFiles[0], PO_BY_POSTDATE.index, "PO:BY_POSTDATE", false, {"PO:POSTDATE"}, 4},
      {kFiles[0], PO_BY_ECAT.index, "PO:BY_ECAT", false, {"PO:POSTDATE", "PO:ECAT"}, 19},
      {kFiles[0], PO_BY_PAYTO.index, "PO:BY_PAYTO", false, {"PO:POSTDATE", "PO:PAYTO"}, 29},
      {kFiles[0], PO_BY_CHECKNO.index, "PO:BY_CHECKNO", false, {"PO:CHECKNO"}, 4},
      {kFiles[0], PO_BY_ACTXD.index, "PO:BY_ACTXD", false, {"PO:POSTDATE", "PO:PAYTO"}, 29},
      {kFiles[0], PO_BY_ACTDD.index, "PO:BY_ACTDD", false, {"PO:POSTDATE", "PO:FROM"}, 29},
      {kFiles[0], PO_BY_ACTPDT.index, "PO:BY_ACTPDT", false, {"PO:POSTDATE", "PO:ACTNO"}, 6},
      {kFiles[0], PO_BY_ACT_DATE.index, "PO:BY_ACT_DATE", false, {"PO:ACTNO", "PO:POSTDATE"}, 6},
      {kFiles[1], SO_BY_INAME.index, "SO:BY_INAME", false, {"SO:INAME"}, 25},
      {kFiles[1], SO_BY_ICAT.index, "SO:BY_ICAT", false, {"SO:ICAT"}, 15},
      {kFiles[2], EX_BY_ENAME.index, "EX:BY_ENAME", true, {"EX:ENAME"}, 25},
      {kFiles[2], EX_BY_DUEDATE.index, "EX:BY_DUEDATE", false, {"EX:DUEDATE"}, 2},
      {kFiles[2], EX_BY_CAT.index, "EX:BY_CAT", false, {"EX:ECAT"}, 15},
      {kFiles[3], CT_BY_ICAT.index, "CT:BY_ICAT", true, {"CT:ICAT"}, 15},
      {kFiles[3], CT_BY_ECAT.index, "CT:BY_ECAT", true, {"CT:ECAT"}, 15},
      {kFiles[4], AC_BY_ACTNO.index, "AC:BY_ACTNO", true, {"AC:ACTNO"}, 2},
      {kFiles[4], AC_BY_ACTN.index, "AC:BY_ACTN", false, {"AC:ACCTNAME"}, 20},
      {kFiles[5], BA_BY_ACTNO.index, "BA:BY_ACTNO", true, {"BA:ACTNO"}, 2},
      {kFiles[5], BA_BY_BALANCE.index, "BA:BY_BALANCE", false, {"BA:BALANCE"}, 8},
      {kFiles[5], BA_BY_DATE.index, "BA:BY_DATE", false, {"BA:DATE", "BA:TIME"}, 8},
      {kFiles[6], FN_BY_FNAME.index, "FN:BY_FNAME", true, {"FN:FNAME"}, 20},
      {kFiles[6], FN_BY_ALERT.index, "FN:BY_ALERT", true, {"FN:ALERT"}, 1},
      {kFiles[7], PW_BY_PW1.index, "PW:BY_PW1", true, {"PW:PW1"}, 128},
  };
  // Some keys differ in little: BY_ACTPDT and BY_ACT_DATE have the same two fields in opposite
  // order and both take 6 bytes, and BY_PAYTO and BY_ACTXD differ in nothing but name and index.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked before the index is used, since reading past the end of keys would be undefined.
    ASSERT_LT(c.index, static_cast<int>(c.def->keys.size()));
    const KeyDef& k = c.def->keys[c.index];
    EXPECT_EQ(k.name, c.name);
    EXPECT_EQ(k.unique, c.unique);
    std::vector<std::string> names;
    // Components are positions in the file's field list, so they are turned into names to compare
    // with the row, order included.
    for (int f : k.components) names.push_back(c.def->fields[f].name);
    EXPECT_EQ(names, c.components);
    // The key width is the sum of its components' widths: POSTDATE with ECAT gives 4 + 15 = 19.
    EXPECT_EQ(c.def->KeyWidth(c.index), c.bytes);
  }
}

// Encodes `rec` over a buffer of 0xEE bytes and compares every byte with `expected`.
template <class Rec>
void ExpectBytes(const Rec& rec, const std::string& expected) {
  // The filler makes a byte that Encode leaves untouched show up in the comparison, where a zeroed
  // buffer could hide it behind an expected zero.
  std::vector<uint8_t> buf(Rec::Def().record_size, 0xEE);
  ASSERT_EQ(buf.size(), expected.size());
  Encode(rec, buf.data());
  EXPECT_EQ(std::string(buf.begin(), buf.end()), expected);
  // Decoding must give back an equal record, so the blanks that pad a short string may not count
  // as part of its value.
  Rec back;
  Decode(buf.data(), &back);
  EXPECT_TRUE(back == rec);
}

// Blank-pads s to n bytes, as string fields are stored. s must not be longer than n, because the
// subtraction is unsigned and would wrap.
std::string Pad(const std::string& s, size_t n) {
  return s + std::string(n - s.size(), ' ');
}

TEST(LayoutsTest, RecordsEncodeToTheirBytes) {
  PostitRecord po;
  po.ACTNO = 0x0102;
  po.ACTNAME = "Checking";
  po.POSTDATE = 0x00012345;
  po.ECAT = "Food";
  po.PAYTO = "Corner Market";
  po.CHECKNO = -2;
  po.CLEAR = "X";
  po.ACTMEM = "milk";
  po.AMTPOST = 1.0;   // 3F F0 00 .. 00
  po.CUR_BAL = -2.5;  // C0 04 00 .. 00
  // Numbers are stored low byte first, so 0x00012345 becomes 45 23 01 00 and the double 1.0 ends
  // in F0 3F. Literals with zero bytes are given an explicit length, or the string would end at
  // the first zero. ICAT and FROM were never set and come out as blanks.
  ExpectBytes(po, std::string("\x02\x01", 2) + Pad("Checking", 20) +
                      std::string("\x45\x23\x01\x00", 4) + Pad("Food", 15) + Pad("", 15) +
                      Pad("Corner Market", 25) + Pad("", 25) + "\xFE\xFF\xFF\xFF" + "X" +
                      Pad("milk", 25) + std::string("\0\0\0\0\0\0\xF0\x3F", 8) +
                      std::string("\0\0\0\0\0\0\x04\xC0", 8));

  ExitemsRecord ex;
  ex.ENAME = "Power Co";
  ex.EBUD = 0.5;  // 3F E0 00 .. 00
  ex.DUEDATE = 15;
  ex.ECAT = "Utilities";
  ex.CITYSTATEZIP = "Springfield";
  // MEMO, ADDRS1 and ADDRS2 are unset, hence the blank runs of 25, 30 and 30 bytes. EBUD starts at
  // the odd offset 25, right after the name.
  ExpectBytes(ex, Pad("Power Co", 25) + std::string("\0\0\0\0\0\0\xE0\x3F", 8) +
                      std::string("\x0F\x00", 2) + Pad("Utilities", 15) + Pad("", 25) +
                      Pad("", 30) + Pad("", 30) + Pad("Springfield", 30));

  BalRecord ba;
  ba.ACTNO = -1;
  ba.BALANCE = 0;
  ba.DATE = 4;
  ba.TIME = 8640000;  // 0x0083D600
  // A short of -1 is FF FF in two's complement, and a zero balance is eight zero bytes.
  ExpectBytes(ba, std::string("\xFF\xFF", 2) + std::string(8, '\0') + std::string("\x04\0\0\0", 4) +
                      std::string("\x00\xD6\x83\x00", 4));

  SorceRecord so;
  so.INAME = "Employer";
  so.ICAT = "Salary";
  // IAMT is left at its default, so an unset number is stored as zero bytes where an unset string
  // is stored as blanks.
  ExpectBytes(so, Pad("Employer", 25) + std::string(8, '\0') + Pad("Salary", 15));

  InexcatsRecord ct;
  ct.ECAT = "Rent";
  ExpectBytes(ct, Pad("", 15) + Pad("Rent", 15));

  AcctsRecord ac;
  ac.ACTNO = 7;
  ac.ACCTNAME = "Savings";
  ac.REALNO = "123-456";
  ExpectBytes(ac, std::string("\x07\x00", 2) + Pad("Savings", 20) + Pad("123-456", 15));

  FnamRecord fn;
  fn.FNAME = "The Smiths";
  fn.ALERT = "1";
  ExpectBytes(fn, Pad("The Smiths", 20) + "1");

  PwRecord pw;
  pw.PW1 = "$argon2id$v=19$m=65536,t=2,p=1$salt$hash";
  // The text is 40 characters long, so 88 blanks follow it.
  ExpectBytes(pw, Pad("$argon2id$v=19$m=65536,t=2,p=1$salt$hash", 128));

  XqpRecord xm;
  xm.C2 = "12";
  xm.CN = "05";
  xm.CS = "3";
  xm.AMT = "1234.05";
  // The first three fields fill their widths of 2, 2 and 1 exactly and run together as 12053. The
  // amount is text here, not a double, and is padded on the right.
  ExpectBytes(xm, "12053" + Pad("1234.05", 13));
}

}  // namespace
}  // namespace qp::data
