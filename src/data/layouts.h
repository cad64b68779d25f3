#pragma once
// The nine ledger files: one plain record struct per file, with fields named as the
// screens name them (PO.AMTPOST is field PO:AMTPOST of POSTIT.dat), the file's
// declaration (Def(): name, prefix, record bytes, fields, keys) and typed key
// constants (PO_BY_POSTDATE is key PO:BY_POSTDATE).
//
// Records go to and from their bytes with Encode/Decode (field_codec.h), field by
// field in the order Fields() lists them. Dates are day numbers and times hundredths
// plus one (dates.h); amounts are dollars (money.h).

#include <cstdint>

#include "data/field_codec.h"
#include "data/fixed_string.h"
#include "data/schema.h"

namespace qp::data {

// A key of the file whose record is Rec; index into Rec::Def().keys.
template <class Rec>
struct Key {
  int index;
};

// POSTIT.dat: one record per deposit, withdrawal, check or opening balance. 152 bytes.
struct PostitRecord {
  int16_t ACTNO = 0;        // account posted to (AC:ACTNO)
  FixedString<20> ACTNAME;  // account name when posted
  int32_t POSTDATE = 0;     // day number
  FixedString<15> ECAT;     // expense category of a withdrawal
  FixedString<15> ICAT;     // income category of a deposit; "OPEN" for an opening balance
  FixedString<25> PAYTO;    // payee; blank for a deposit
  FixedString<25> FROM;     // income source; "Opening Balance" for an opening balance
  int32_t CHECKNO = 0;      // check or transaction number; 0 for deposits
  FixedString<1> CLEAR;     // "X" when cleared
  FixedString<25> ACTMEM;   // check memo
  double AMTPOST = 0;       // amount, always positive
  double CUR_BAL = 0;       // account balance right after this posting

  bool operator==(const PostitRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("PO:ACTNO", r.ACTNO), v("PO:ACTNAME", r.ACTNAME), v("PO:POSTDATE", r.POSTDATE);
    v("PO:ECAT", r.ECAT), v("PO:ICAT", r.ICAT), v("PO:PAYTO", r.PAYTO), v("PO:FROM", r.FROM);
    v("PO:CHECKNO", r.CHECKNO), v("PO:CLEAR", r.CLEAR), v("PO:ACTMEM", r.ACTMEM);
    v("PO:AMTPOST", r.AMTPOST), v("PO:CUR_BAL", r.CUR_BAL);
  }
};

// SORCE.dat: income sources. 48 bytes.
struct SorceRecord {
  FixedString<25> INAME;
  double IAMT = 0;  // usual amount
  FixedString<15> ICAT;

  bool operator==(const SorceRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("SO:INAME", r.INAME), v("SO:IAMT", r.IAMT), v("SO:ICAT", r.ICAT);
  }
};

// EXITEMS.dat: expense items (payees and bills). 165 bytes.
struct ExitemsRecord {
  FixedString<25> ENAME;
  double EBUD = 0;      // budgeted amount
  int16_t DUEDATE = 0;  // day of the month 1..31; 0 = no due day
  FixedString<15> ECAT;
  FixedString<25> MEMO;
  FixedString<30> ADDRS1;
  FixedString<30> ADDRS2;
  FixedString<30> CITYSTATEZIP;

  bool operator==(const ExitemsRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("EX:ENAME", r.ENAME), v("EX:EBUD", r.EBUD), v("EX:DUEDATE", r.DUEDATE);
    v("EX:ECAT", r.ECAT), v("EX:MEMO", r.MEMO), v("EX:ADDRS1", r.ADDRS1);
    v("EX:ADDRS2", r.ADDRS2), v("EX:CITYSTATEZIP", r.CITYSTATEZIP);
  }
};

// INEXCATS.dat: an income category (ECAT blank) or an expense category (ICAT blank).
// 30 bytes.
struct InexcatsRecord {
  FixedString<15> ICAT;
  FixedString<15> ECAT;

  bool operator==(const InexcatsRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("CT:ICAT", r.ICAT), v("CT:ECAT", r.ECAT);
  }
};

// ACCTS.dat: accounts. 37 bytes.
struct AcctsRecord {
  int16_t ACTNO = 0;  // system number chosen by the user ("SysID")
  FixedString<20> ACCTNAME;
  FixedString<15> REALNO;  // the bank's account number

  bool operator==(const AcctsRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("AC:ACTNO", r.ACTNO), v("AC:ACCTNAME", r.ACCTNAME), v("AC:REALNO", r.REALNO);
  }
};

// BAL.dat: the current balance of each account. 18 bytes.
struct BalRecord {
  int16_t ACTNO = 0;
  double BALANCE = 0;
  int32_t DATE = 0;  // day number of the last change
  int32_t TIME = 0;  // time of day of the last change

  bool operator==(const BalRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("BA:ACTNO", r.ACTNO), v("BA:BALANCE", r.BALANCE), v("BA:DATE", r.DATE);
    v("BA:TIME", r.TIME);
  }
};

// FNAM.dat: the family or business name and the due-date alert switch. 21 bytes.
struct FnamRecord {
  FixedString<20> FNAME;
  FixedString<1> ALERT;  // "1" on, "2" off

  bool operator==(const FnamRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("FN:FNAME", r.FNAME), v("FN:ALERT", r.ALERT);
  }
};

// PW.dat: the master password in protected form. 128 bytes.
// PW1 holds a salted one-way hash string (the password hashing library's string form,
// at most 128 bytes), never the password. Files of older installations hold a 10-byte
// record with the plain password; reading those is a separate step (not done here: such
// a file is refused as another layout).
struct PwRecord {
  FixedString<128> PW1;

  bool operator==(const PwRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("PW:PW1", r.PW1);
  }
};

// XQP.dat: work record of the amount-in-words conversion; the file holds no records.
// 18 bytes, no keys.
struct XqpRecord {
  FixedString<2> C2;
  FixedString<2> CN;  // cents as two digits
  FixedString<1> CS;
  FixedString<13> AMT;  // amount as text with a decimal point

  bool operator==(const XqpRecord&) const = default;
  static const FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("XM:C2", r.C2), v("XM:CN", r.CN), v("XM:CS", r.CS), v("XM:AMT", r.AMT);
  }
};

inline constexpr Key<PostitRecord> PO_BY_ACTNO{0};
inline constexpr Key<PostitRecord> PO_BY_ACTNAME{1};
inline constexpr Key<PostitRecord> PO_BY_POSTDATE{2};
inline constexpr Key<PostitRecord> PO_BY_ECAT{3};
inline constexpr Key<PostitRecord> PO_BY_PAYTO{4};
inline constexpr Key<PostitRecord> PO_BY_CHECKNO{5};
inline constexpr Key<PostitRecord> PO_BY_ACTXD{6};
inline constexpr Key<PostitRecord> PO_BY_ACTDD{7};
inline constexpr Key<PostitRecord> PO_BY_ACTPDT{8};
inline constexpr Key<PostitRecord> PO_BY_ACT_DATE{9};  // the main screen's own
inline constexpr Key<SorceRecord> SO_BY_INAME{0};
inline constexpr Key<SorceRecord> SO_BY_ICAT{1};
inline constexpr Key<ExitemsRecord> EX_BY_ENAME{0};
inline constexpr Key<ExitemsRecord> EX_BY_DUEDATE{1};
inline constexpr Key<ExitemsRecord> EX_BY_CAT{2};
inline constexpr Key<InexcatsRecord> CT_BY_ICAT{0};
inline constexpr Key<InexcatsRecord> CT_BY_ECAT{1};
inline constexpr Key<AcctsRecord> AC_BY_ACTNO{0};
inline constexpr Key<AcctsRecord> AC_BY_ACTN{1};
inline constexpr Key<BalRecord> BA_BY_ACTNO{0};
inline constexpr Key<BalRecord> BA_BY_BALANCE{1};
inline constexpr Key<BalRecord> BA_BY_DATE{2};
inline constexpr Key<FnamRecord> FN_BY_FNAME{0};
inline constexpr Key<FnamRecord> FN_BY_ALERT{1};
inline constexpr Key<PwRecord> PW_BY_PW1{0};

}  // namespace qp::data
