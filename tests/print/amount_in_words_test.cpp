/*
 * Checks the words printed for a dollar amount against a table of exact lines, each as wide as the
 * field. Each amount goes through AmountInWords and the result must equal its line to the last
 * blank, so odd spacing and capitals in the table count as expected output. Amounts below 1, and
 * those that reach 100,000 once rounded to cents, must give an all-blank line.
 */
#include "print/amount_in_words.h"

#include <gtest/gtest.h>

#include <string>

namespace qp::print {
namespace {

// The words up to "/100", then the asterisks that remain within 48 characters, then
// blanks to 48.
std::string Line(const std::string& words, size_t asterisks) {
  std::string line = words + std::string(asterisks, '*');
  // Pads a short line and would cut a long one: "One-Thousand & 00/100" is 21 characters, 8
  // asterisks make 29, and 19 blanks follow.
  line.resize(kAmountInWordsWidth, ' ');
  return line;
}

TEST(AmountInWordsTest, AmountsAgainstTheirLines) {
  const std::string blank(kAmountInWordsWidth, ' ');
  struct Case {
    double amount;
    // The asterisk count is given per case because the fill does not always reach the full width.
    std::string line;
  } cases[] = {
      {7.5, Line("SEVEN AND 50/100", 32)},
      {14, Line(" FOURTEEN AND 00/100", 28)},
      {105, Line("One-Hundred-Five & 00/100", 23)},
      {1234.56, Line("One-Thousand Two-Hundred Thirty-Four & 56/100", 3)},
      {12345.67, Line("12-Thousand 3-Hundred Forty-Five & 67/100", 7)},
      {25000, Line("Twenty-FiveThousand & 00/100", 8)},
      {10, Line("TEN AND 00/100", 34)},
      {20, Line("TWENTY AND 00/100", 27)},
      {110, Line("One-Hundred Ten & 00/100", 24)},
      {100, Line("One-Hundred & 00/100", 28)},
      {1000, Line("One-Thousand & 00/100", 8)},
      // Forty keeps the 44 characters of its neighbours.
      {40, Line("FORTY AND 00/100", 28)},
      {30, Line("THIRTY AND 00/100", 27)},
      {50, Line("FIFTY AND 00/100", 28)},
      {70, Line("SEVENTY AND 00/100", 26)},
      {45, Line("FORTY-FIVE AND 00/100", 27)},
      {99.99, Line("NINETY-NINE AND 99/100", 26)},
      {1, Line("ONE AND 00/100", 34)},
      {12.5, Line(" TWELVE AND 50/100", 29)},    // one decimal: cents "50"
      {12, Line(" TWELVE AND 00/100", 29)},      // whole: cents "00"
      {12.345, Line(" TWELVE AND 35/100", 29)},  // rounded to cents first
      {1015, Line("One-Thousand Fifteen & 00/100", 8)},
      {2040.01, Line("Two-Thousand Forty & 01/100", 8)},
      {10000, Line("10-Thousand & 00/100", 8)},
      {20000, Line("TwentyThousand & 00/100", 8)},
      {90807, Line("NinetyThousand 8-Hundred-Seven & 00/100", 8)},
      // Longer than 48 characters: cut.
      {99999.99, "Ninety-NineThousand 9-Hundred Ninety-Nine & 99/1"},
      {0.99, blank},
      {0.5, blank},
      {0, blank},
      {-25, blank},
      {100000, blank},
      {99999.995, blank},  // rounds to 100,000.00
      {250000, blank},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AmountInWords(c.amount), c.line) << c.amount;
    // The cut line for 99999.99 is a literal not built from the constant, so this ties its 48
    // characters to the width.
    EXPECT_EQ(AmountInWords(c.amount).size(), kAmountInWordsWidth);
  }
}

}  // namespace
}  // namespace qp::print
