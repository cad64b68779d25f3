#include "print/amount_in_words.h"

#include <string_view>

#include "data/money.h"
#include "print/masks.h"

namespace qp::print {

namespace {

// The words, as they print. Two-digit amounts are in capitals, longer ones in mixed
// case; five-digit amounts count the ten thousands in digits when they are 10..19.
constexpr std::string_view kUnitsUpper[] = {"",     "ONE", "TWO",   "THREE", "FOUR",
                                            "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
constexpr std::string_view kTeensUpper[] = {"TEN",       " ELEVEN",  " TWELVE",  " THIRTEEN",
                                            " FOURTEEN", " FIFTEEN", " SIXTEEN", " SEVENTEEN",
                                            " EIGHTEEN", " NINETEEN"};
constexpr std::string_view kTensUpper[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                           "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
// Asterisks after "/100" on a two-digit line, by tens digit: each aims at a line of
// 44 characters for the round amount ("TWENTY AND 00/100" and 27).
constexpr int kTensFill[] = {0, 0, 27, 27, 28, 28, 28, 26, 27, 27};
constexpr int kTenFill = 36;
constexpr int kTeenFill = 29;
constexpr int kUnitFill = 37;
constexpr int kHundredsFill = 28;
constexpr int kThousandsFill = 8;

constexpr std::string_view kUnits[] = {"",      "-One", "-Two",   "-Three", "-Four",
                                       "-Five", "-Six", "-Seven", "-Eight", "-Nine"};
constexpr std::string_view kTeens[] = {" Ten",      " Eleven",  " Twelve",  " Thirteen",
                                       " Fourteen", " Fifteen", " Sixteen", " Seventeen",
                                       " Eighteen", " Nineteen"};
constexpr std::string_view kTens[] = {"",       "",       " Twenty",  " Thirty", " Forty",
                                      " Fifty", " Sixty", " Seventy", " Eighty", " Ninety"};
// The ten thousands of a five-digit amount from 20 up: the tens word without its blank.
constexpr std::string_view kTenThousands[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                                              "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
constexpr std::string_view kHundredWords[] = {"",
                                              "One-Hundred",
                                              "Two-Hundred",
                                              "Three-Hundred",
                                              "Four-Hundred",
                                              "Five-Hundred",
                                              "Six-Hundred",
                                              "Seven-Hundred",
                                              "Eight-Hundred",
                                              "Nine-Hundred"};
constexpr std::string_view kThousandWords[] = {"",
                                               "One-Thousand",
                                               "Two-Thousand",
                                               "Three-Thousand",
                                               "Four-Thousand",
                                               "Five-Thousand",
                                               "Six-Thousand",
                                               "Seven-Thousand",
                                               "Eight-Thousand",
                                               "Nine-Thousand"};

// The last two digits of an amount of three or more digits: " Twenty-Five",
// " Fifteen", "-Five" (no tens), "" (00).
std::string TensAndUnits(int tens, int units) {
  if (tens == 1) return std::string(kTeens[units]);
  return std::string(kTens[tens]) + std::string(kUnits[units]);
}

// A hundreds digit inside a longer amount: " Two-Hundred", or " 2-Hundred" in the
// five-digit form; "" for 0.
std::string InnerHundreds(int digit, bool as_digit) {
  if (digit == 0) return "";
  if (as_digit) return " " + std::to_string(digit) + "-Hundred";
  return " " + std::string(kHundredWords[digit]);
}

}  // namespace

std::string AmountInWords(int64_t cents) {
  const std::string blank(kAmountInWordsWidth, ' ');
  if (cents < 100 || cents >= 100'000'00) return blank;
  const int64_t dollars = cents / 100;
  const std::string digits = std::to_string(dollars);
  auto d = [&](size_t i) { return digits[i] - '0'; };
  std::string cents_text{static_cast<char>('0' + cents % 100 / 10),
                         static_cast<char>('0' + cents % 10)};

  // The words, the connective that leads to the cents, and the number of asterisks.
  std::string words;
  std::string_view connective = " & ";
  int fill = 0;
  switch (digits.size()) {
    case 1:
      words = kUnitsUpper[d(0)];
      connective = " AND ";
      fill = kUnitFill;
      break;
    case 2:
      connective = " AND ";
      if (d(0) == 1) {
        words = kTeensUpper[d(1)];
        fill = d(1) == 0 ? kTenFill : kTeenFill;
      } else {
        words = kTensUpper[d(0)];
        if (d(1) != 0) words += "-" + std::string(kUnitsUpper[d(1)]);
        fill = kTensFill[d(0)];
      }
      break;
    case 3:
      words = std::string(kHundredWords[d(0)]) + TensAndUnits(d(1), d(2));
      fill = kHundredsFill;
      break;
    case 4:
      words =
          std::string(kThousandWords[d(0)]) + InnerHundreds(d(1), false) + TensAndUnits(d(2), d(3));
      fill = kThousandsFill;
      break;
    case 5:
      if (d(0) == 1) {
        words = std::to_string(10 + d(1)) + "-";
      } else {
        words = std::string(kTenThousands[d(0)]) + std::string(kUnits[d(1)]);
      }
      words += "Thousand" + InnerHundreds(d(2), true) + TensAndUnits(d(3), d(4));
      fill = kThousandsFill;
      break;
  }
  std::string line = words;
  line += connective;
  line += cents_text;
  line += "/100";
  line.append(static_cast<size_t>(fill), '*');
  return FitText(line, kAmountInWordsWidth);
}

// A stored amount is a double: 12.345 is held as 12.34499999999999975... Spelling its
// exact binary value would give "34" cents while the user typed 12.345 and the rest of
// the program shows 12.35, so the amount is first rounded to whole cents the way every
// amount of the program is (data::ToCents): half away from zero on the shortest
// decimal text that reads back as the same double ("12.345" -> 1235 cents). The
// spelled cents are therefore always those printed in the numeric amount beside them.
std::string AmountInWords(double dollars) {
  return AmountInWords(data::ToCents(dollars));
}

}  // namespace qp::print
