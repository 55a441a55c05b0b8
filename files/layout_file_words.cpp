// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/layout_file_words.h"

#include <iterator>
#include <nlohmann/json.hpp>

#include "text/russian_count.h"

namespace tavik {

namespace {

// Words a layout fault as one message, in Russian for the window or in English for the tool.
// WordFault takes the pair of patterns for the fault from kFaultWords by the fault's number, lets
// each FaultArgument word itself in the language asked for, and FillInAll puts those texts into
// the pattern in their order. An argument keeps its raw value and its form, so one fault can be
// worded in both languages. The table's order matters for that reason and is checked as the code
// compiles.
struct FaultWords {
  LayoutFault fault;
  Words words;
};

// In the order of LayoutFault, which the checks below hold it to.
constexpr FaultWords kFaultWords[] = {
    {LayoutFault::kTooLarge,
     {"больше %1; файл макета занимает несколько сотен байт",
      "larger than %1; a layout file is a few hundred bytes"}},
    {LayoutFault::kNulByte,
     {"содержит нулевой байт со смещением %1; файл макета — текст",
      "holds a NUL byte at offset %1; a layout file is text"}},
    {LayoutFault::kNotJson, {"не JSON: ошибка в строке %2, столбце %3", "not JSON: %1"}},
    {LayoutFault::kNotJsonNowhere, {"не JSON", "not JSON: %1"}},
    {LayoutFault::kNumberTooLarge,
     {"содержит число, слишком большое для чтения", "holds a number too large to read"}},
    {LayoutFault::kNotAnObject,
     {"файл должен содержать один объект JSON", "the file must hold one JSON object"}},
    {LayoutFault::kUnknownKey,
     {"неизвестный ключ; в файле макета есть converter, time, screens, lines и layout",
      "unknown key; a layout file has converter, time, screens, lines and layout"}},
    {LayoutFault::kMissing, {"отсутствует", "missing"}},
    {LayoutFault::kGivenTwice, {"задан дважды", "given twice"}},
    {LayoutFault::kNestedTooDeep,
     {"вложен глубже, чем файл макета (%1 уровня: объект, макет, его экраны)",
      "nested deeper than a layout file goes (%1 levels: the object, the layout, its screens)"}},
    {LayoutFault::kNotAConverter,
     {"%1 — нет такого преобразователя; есть %2", "%1 is not a converter; one of %2"}},
    {LayoutFault::kNotAnInteger, {"%1 — не целое число %2", "%1 is not an integer %2"}},
    {LayoutFault::kOutsideRange, {"%1 вне %2", "%1 is outside %2"}},
    {LayoutFault::kNotThreeOrEightLines, {"%1 — не 3 и не 8", "%1 is not 3 or 8"}},
    {LayoutFault::kNotAnArrayOfScreens,
     {"должен быть списком экранов", "must be an array of screens"}},
    {LayoutFault::kNotAnArrayOfLines, {"должен быть списком строк", "must be an array of lines"}},
    {LayoutFault::kWrongCount, {"содержит %1 вместо %2", "holds %1, %2 expected"}},
    {LayoutFault::kNotAParameter,
     {"%1 — нет такого параметра у %2", "%1 is not a parameter %2 offers"}},
    {LayoutFault::kCodeNotOffered,
     {"код %1 (%2) не предлагается у %3: его списки кончаются на %4",
      "code %1 (%2) is not offered by %3, whose lists end at %4"}},
    {LayoutFault::kNoConverter, {"нет такого преобразователя", "not a converter"}},
    {LayoutFault::kOutOfRange, {"вне %1", "outside %1"}},
    {LayoutFault::kLinesNotThreeOrEight, {"не 3 и не 8", "not 3 or 8"}},
    {LayoutFault::kCodeNamesNoParameter,
     {"код %1 не называет параметра из списков %2; его нельзя отправить",
      "code %1 names no parameter of %2's lists; it cannot be sent"}},
    {LayoutFault::kNamesTooLong,
     {"кадр названий занял бы %1, на %2 больше предела в %3; уберите не меньше %4 или выберите "
      "параметры с более короткими названиями",
      "the names frame would carry %1, %2 over its limit of %3; leave out at least %4 or choose "
      "shorter names"}},
    {LayoutFault::kCannotBeWritten, {"не может быть записан", "cannot be written"}},
};

// WordFault indexes the table instead of searching it, so row i has to hold the fault whose value
// is i. Two rows swapped would give each fault the other's message, and an empty wording would
// give a blank one; both stop the build here.
consteval bool EveryFaultHasItsPlaceAndBothWordings() {
  for (std::size_t i = 0; i < std::size(kFaultWords); ++i) {
    const auto& entry = kFaultWords[i];
    if (entry.fault != static_cast<LayoutFault>(i) || entry.words.ru.empty() ||
        entry.words.en.empty())
      return false;
  }
  return true;
}
// The row check walks only the rows that exist, so it cannot notice a missing last one. This
// comparison does: a fault added to the enum needs its row before the code compiles.
static_assert(std::size(kFaultWords) == static_cast<std::size_t>(LayoutFault::kCount));
static_assert(EveryFaultHasItsPlaceAndBothWordings());

// A noun after a number: Russian's three forms (CountRu), English's two.
struct NounWords {
  FaultArgument::Noun noun;
  // The forms for 1, 2 and 5, for example "1 экран", "2 экрана", "5 экранов".
  const char* ruOne;
  const char* ruFew;
  const char* ruMany;
  const char* enOne;
  const char* enMany;
};

// Found by noun, so the order of rows is free, unlike kFaultWords. The forms follow the sentence
// they stand in: "содержит 1 строку" but "не меньше 1 строки", which is why lines have two
// entries.
constexpr NounWords kNounWords[] = {
    {FaultArgument::Noun::kScreens, "экран", "экрана", "экранов", "screen", "screens"},
    {FaultArgument::Noun::kLines, "строку", "строки", "строк", "line", "lines"},
    // "уберите не меньше 2 строк"
    {FaultArgument::Noun::kLinesToLeaveOut, "строки", "строк", "строк", "line", "lines"},
    {FaultArgument::Noun::kBytes, "байт", "байта", "байт", "byte", "bytes"},
};

constexpr Words kMebibytes = {"%1 МиБ", "%1 MiB"};
constexpr Words kKibibytes = {"%1 КиБ", "%1 KiB"};
// A text from the file, or a name of ours, in the window's words; the tool shows it as JSON.
constexpr std::string_view kQuotedRu = "«%1»";
constexpr std::string_view kNamesSeparator = ", ";

// Finds the noun's row and picks the form that agrees with the count in the language asked for.
std::string CountIn(std::size_t count, FaultArgument::Noun noun, Language language) {
  for (const auto& entry : kNounWords) {
    if (entry.noun != noun)
      continue;
    if (language == Language::kRussian)
      return CountRu(count, entry.ruOne, entry.ruFew, entry.ruMany);
    // Only 1 takes the singular, so zero reads "0 lines".
    return std::to_string(count) + " " + (count == 1 ? entry.enOne : entry.enMany);
  }
  // A noun without a row in kNounWords still yields its bare number.
  return std::to_string(count);
}

// Russian sets the name as it stands between «», while English goes through dump(), which adds the
// quotes and escapes. With its default settings dump() throws on invalid UTF-8, so names have to
// be valid UTF-8.
std::string QuotedName(const std::string& name, Language language) {
  if (language == Language::kRussian)
    return FillIn(kQuotedRu, {name});
  return nlohmann::json(name).dump();
}

// FillIn with as many arguments as the fault carries: a pattern that asks for more keeps its %N,
// where a test sees it.
std::string FillInAll(std::string_view pattern, const std::vector<std::string>& texts) {
  // FillIn is given a braced list, whose length is fixed where the call is written, so each count
  // of texts needs its own call. The last case reads exactly four; a fifth text would be left out.
  switch (texts.size()) {
    case 0:
      return FillIn(pattern, {});
    case 1:
      return FillIn(pattern, {texts[0]});
    case 2:
      return FillIn(pattern, {texts[0], texts[1]});
    case 3:
      return FillIn(pattern, {texts[0], texts[1], texts[2]});
    default:  // no fault carries more than four
      return FillIn(pattern, {texts[0], texts[1], texts[2], texts[3]});
  }
}

}  // namespace

// Which fields count depends on the form: kSize and kCount use number_, kCount also noun_, and the
// other forms use texts_. The constructor is private so that the named makers below keep these in
// step.
FaultArgument::FaultArgument(Form form, std::vector<std::string> texts, std::size_t number,
                             Noun noun)
    : form_(form), texts_(std::move(texts)), number_(number), noun_(noun) {}

// Holds exactly one text, which Worded relies on when it takes front().
FaultArgument FaultArgument::Plain(std::string text) {
  return {Form::kPlain, {std::move(text)}};
}

// The two bounds become finished text at once, since "1..60" reads the same in both languages.
FaultArgument FaultArgument::Range(int low, int high) {
  return Plain(std::to_string(low) + ".." + std::to_string(high));
}

// The argument has to be JSON text with its quotes still on: the opening quote is how Worded tells
// the text "5" from the number 5.
FaultArgument FaultArgument::Excerpt(std::string json) {
  return {Form::kExcerpt, {std::move(json)}};
}

FaultArgument FaultArgument::Quoted(std::vector<std::string> names) {
  return {Form::kQuoted, std::move(names)};
}

// Keeps the number of bytes and no text; the unit is chosen when the message is worded.
FaultArgument FaultArgument::Size(std::size_t bytes) {
  return {Form::kSize, {}, bytes};
}

FaultArgument FaultArgument::Count(std::size_t count, Noun noun) {
  return {Form::kCount, {}, count, noun};
}

// Changes nothing in the argument, so the same one can be worded for the window and for the tool.
std::string FaultArgument::Worded(Language language) const {
  switch (form_) {
    case Form::kPlain:
      return texts_.front();
    case Form::kExcerpt: {
      // JSON text, so control characters come out escaped (\u001b); the window drops a text's
      // JSON quotes for its own.
      const std::string& json = texts_.front();
      // JSON that opens with a quote is a string and closes with one too. The length test keeps
      // the size() - 2 below from wrapping round.
      const bool text = json.size() >= 2 && json.front() == '"';
      // English shows the JSON as it is, quotes included. Numbers, arrays and the like have no
      // quotes to exchange, so they look the same in Russian.
      if (language == Language::kEnglish || !text)
        return Shortened(json);
      // The quotes come off before the cut, so the limit applies to the content alone and "…"
      // lands inside the «». The JSON text "Xyz" becomes «Xyz».
      return FillIn(kQuotedRu, {Shortened(json.substr(1, json.size() - 2))});
    }
    case Form::kQuoted: {
      std::string names;
      for (const auto& name : texts_) {
        // Even an empty name brings its quotes, so names is empty only before the first one and no
        // separator goes missing.
        if (!names.empty())
          names += kNamesSeparator;
        names += QuotedName(name, language);
      }
      return names;
    }
    case Form::kSize:
      return DescribeSize(number_, language);
    case Form::kCount:
      return CountIn(number_, noun_, language);
  }
  // Each Form returns above; this is left for a value outside the enum.
  return {};
}

std::string WordFault(LayoutFault fault, const std::vector<FaultArgument>& arguments,
                      Language language) {
  // A number past the table, such as kCount itself, takes the kCannotBeWritten wording, which has
  // no values to fill in, instead of reading beyond the last row.
  auto index = static_cast<std::size_t>(fault);
  if (index >= std::size(kFaultWords))
    index = static_cast<std::size_t>(LayoutFault::kCannotBeWritten);
  const Words& words = kFaultWords[index].words;
  // Position decides the number: the first argument is %1 in both languages. A pattern may pass
  // some over, as kNotJson does, whose Russian uses %2 and %3 and whose English uses %1. For
  // kOutsideRange, Excerpt("70") and Range(1, 60) give "70 is outside 1..60".
  std::vector<std::string> texts;
  for (const auto& argument : arguments)
    texts.push_back(argument.Worded(language));
  return FillInAll(In(words, language), texts);
}

std::string Shortened(std::string text) {
  // A text of exactly kMaxQuotedBytes stays whole, and past this test text[cut] is a valid index.
  // The mark is added beyond the limit, so a cut text can come to 43 bytes.
  if (text.size() <= kMaxQuotedBytes)
    return text;
  std::size_t cut = kMaxQuotedBytes;
  // Continuation bytes have the form 10xxxxxx, so the cut steps back until it stands before a
  // first byte. With one ASCII letter followed by two-byte Cyrillic ones, byte 40 is the second
  // half of a letter and the cut moves to 39.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;  // not inside a UTF-8 sequence
  text.resize(cut);
  return text + "…";
}

// Uses the largest unit that divides the size exactly, so no figure is rounded: 65536 gives "64
// KiB", while 1536 stays "1536 bytes".
std::string DescribeSize(std::size_t bytes, Language language) {
  // Zero divides evenly by each unit; the lower bound sends it on to be worded as "0 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
    return FillIn(In(kMebibytes, language), {std::to_string(bytes >> 20)});
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
    return FillIn(In(kKibibytes, language), {std::to_string(bytes >> 10)});
  return CountIn(bytes, FaultArgument::Noun::kBytes, language);
}

}  // namespace tavik
