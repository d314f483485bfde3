/*
 * Ties the lines of a definition file to ChatterDef fields in a table built at compile time. The
 * readers and the writer get it from chatterLines(), switch on a line's kind and call the accessor
 * set for that kind. The assertions check the header and the description's place during the build.
 */
#include "chatter/chatter_format.h"

#include <array>

namespace lorvex {
namespace {

static_assert(kChatterHeader.size() == 46);
// The door's reader computes 2 * 10 + 1 = 21 from these two characters, which is
// kFirstVersionWithNames, so a file with this header is read with its names.
static_assert(kChatterHeader[kVersionTensAt] == '2' && kChatterHeader[kVersionOnesAt] == '1');

// Room 0 for the door still consumes the line but stores an empty text.
constexpr TextRoom kDescriptionRoom{kDescriptionCapacity, 0};
constexpr TextRoom kTemplateRoom{kTemplateCapacity, kDoorTemplateLength};

// Field is a generic lambda without captures that names the field in any
// ChatterDef, const or not; both accessors of the line call it.
template <typename Field>
constexpr ChatterLine number(Field, std::uint8_t sinceVersion = 0) {
  // The accessors of the other kind stay null, so callers must check kind first.
  ChatterLine line{ChatterLineKind::kNumber, sinceVersion};
  // Only the lambda's type is used: without captures it can be created anew here, and this wrapper
  // converts to a plain function pointer.
  line.number = [](ChatterDef& d) -> std::uint8_t& { return Field{}(d); };
  line.numberOf = [](const ChatterDef& d) -> const std::uint8_t& { return Field{}(d); };
  return line;
}

template <typename Field>
constexpr ChatterLine text(Field, TextRoom room, std::uint8_t sinceVersion = 0) {
  ChatterLine line{ChatterLineKind::kText, sinceVersion};
  line.text = [](ChatterDef& d) -> std::string& { return Field{}(d); };
  line.textOf = [](const ChatterDef& d) -> const std::string& { return Field{}(d); };
  line.room = room;
  return line;
}

constexpr std::uint8_t kNames = kFirstVersionWithNames;

// The row order is the file format. The door stops at the first row newer than the file, so
// sinceVersion must not decrease down the table.
constexpr std::array<ChatterLine, kChatterLineCount> kLines = {
    ChatterLine{},  // the header
    number([](auto& d) -> auto& { return d.Window[0].Left; }),
    number([](auto& d) -> auto& { return d.Window[0].Top; }),
    number([](auto& d) -> auto& { return d.Window[0].Right; }),
    number([](auto& d) -> auto& { return d.Window[0].Bottom; }),
    number([](auto& d) -> auto& { return d.Window[1].Left; }),
    number([](auto& d) -> auto& { return d.Window[1].Top; }),
    number([](auto& d) -> auto& { return d.Window[1].Right; }),
    number([](auto& d) -> auto& { return d.Window[1].Bottom; }),
    number([](auto& d) -> auto& { return d.UpperColor; }),
    number([](auto& d) -> auto& { return d.LowerColor; }),
    number([](auto& d) -> auto& { return d.DigitsColor; }),
    number([](auto& d) -> auto& { return d.PunctColor; }),
    number([](auto& d) -> auto& { return d.RestColor; }),
    number([](auto& d) -> auto& { return d.ClockColumn; }),
    number([](auto& d) -> auto& { return d.ClockRow; }),
    number([](auto& d) -> auto& { return d.ClockColor; }),
    number([](auto& d) -> auto& { return d.ColonColor; }),
    text([](auto& d) -> auto& { return d.Description; }, kDescriptionRoom),
    number([](auto& d) -> auto& { return d.NameColumn[0]; }, kNames),
    number([](auto& d) -> auto& { return d.NameRow[0]; }, kNames),
    number([](auto& d) -> auto& { return d.NameColumn[1]; }, kNames),
    number([](auto& d) -> auto& { return d.NameRow[1]; }, kNames),
    text([](auto& d) -> auto& { return d.NameTemplate[0]; }, kTemplateRoom, kNames),
    text([](auto& d) -> auto& { return d.NameTemplate[1]; }, kTemplateRoom, kNames),
    number([](auto& d) -> auto& { return d.NameAlign[0]; }, kNames),
    number([](auto& d) -> auto& { return d.NameAlign[1]; }, kNames),
};

static_assert(kLines[0].kind == ChatterLineKind::kHeader);
static_assert(kLines[kDescriptionLine - 1].kind == ChatterLineKind::kText &&
              kLines[kDescriptionLine - 1].room.editor == kDescriptionCapacity);
static_assert(kLines[kDescriptionLine].sinceVersion == kFirstVersionWithNames &&
              kLines[kDescriptionLine - 1].sinceVersion == 0, "the names follow the description");

}  // namespace

// The span refers to static storage and stays valid for the whole run.
std::span<const ChatterLine, kChatterLineCount> chatterLines() { return kLines; }

std::string chatterFileName(int chatterNumber, std::string_view extension) {
  // The extension brings its own dot: 3 and ".CFG" give "LORVEX3.CFG".
  return "LORVEX" + std::to_string(chatterNumber) + std::string(extension);
}

}  // namespace lorvex
