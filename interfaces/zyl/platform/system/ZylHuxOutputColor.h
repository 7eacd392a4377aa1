#pragma once

/// A change of the console's text colour, to be written to `ZylHuxOutput::GetOut()`. Only a terminal shows it.
struct ZylHuxOutputColor {
  enum Color { kBlack = 0, kPlain = 7, kGreen = 10, kRed = 12, kMagenta = 13, kYellow = 14 };

  static constexpr ZylHuxOutputColor SetTextColor(Color iText, Color iBackground = kBlack) {
    return {iText, iBackground};
  }

  Color text;
  Color background;
};
