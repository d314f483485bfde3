/*
 * Says a caller's words back with the persons swapped. The text is cut at its first sentence mark
 * and split at blanks into words, each divided into its letters and the characters around them.
 * Each word is then looked up in lower case, together with its neighbours as typed, and the
 * results are joined with single blanks. Nothing is kept between calls.
 */
#include "door/eliza/reflection.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lorvex {
namespace {

struct Swap {
  std::string_view word;  // in lower case
  std::string_view swapped;
};

// The words said from the other side whatever their place. "you" and the
// verbs that follow "I" and "you" depend on their neighbours (see swapOf).
constexpr std::array kSwaps = {
    Swap{"i", "you"},          Swap{"me", "you"},         Swap{"my", "your"},       Swap{"mine", "yours"},
    Swap{"myself", "yourself"}, Swap{"am", "are"},          Swap{"i'm", "you're"},     Swap{"im", "you're"},
    Swap{"i've", "you've"},     Swap{"i'll", "you'll"},     Swap{"i'd", "you'd"},      Swap{"your", "my"},
    Swap{"yours", "mine"},      Swap{"yourself", "myself"}, Swap{"you're", "I'm"},     Swap{"youre", "I'm"},
    Swap{"you've", "I've"},     Swap{"you'll", "I'll"},     Swap{"you'd", "I'd"},
};

// Words after which "you" starts a clause of its own, as its subject.
constexpr std::array<std::string_view, 17> kClauseStarts = {
    "that", "because", "and", "but", "if", "when", "so", "since", "think",
    "know", "hope", "wish", "feel", "guess", "said", "say", "believe"};

// Words that cannot follow "you" as its verb: "you" before them is an object.
constexpr std::array<std::string_view, 27> kNoVerbs = {
    "and", "or", "but", "to", "too", "so", "very", "more", "much", "a", "an", "the", "in", "on",
    "at", "for", "with", "of", "from", "all", "now", "today", "again", "back", "alone", "anymore", "either"};

constexpr std::string_view kSentenceMarks = ".,;:!?";

template <std::size_t N>
bool among(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::ranges::find(words, word) != words.end();
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Bytes from 0x80 up count as letters, so an accented letter does not break a word; the apostrophe
// keeps "i'm" whole for the lookup.
bool isWordCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         c == '\'' || byte >= 0x80;
}

// A word as typed: what stands around its letters, and the letters.
struct Word {
  std::string before;
  std::string core;
  std::string after;
  std::string lower;  // core in lower case, to look up
};

// Splits "(my)" into "(", "my" and ")", so that the swap leaves the brackets in place. A text
// without word characters gives first = size and last = 0: it goes whole into before, and its
// empty lower matches no table entry.
Word wordOf(std::string_view text) {
  const auto first = std::ranges::find_if(text, isWordCharacter) - text.begin();
  const auto last = std::find_if(text.rbegin(), text.rend(), isWordCharacter).base() - text.begin();
  Word word;
  if (first >= last) {
    word.before = std::string(text);
    return word;
  }
  word.before = std::string(text.substr(0, static_cast<std::size_t>(first)));
  word.core = std::string(text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first)));
  word.after = std::string(text.substr(static_cast<std::size_t>(last)));
  word.lower = word.core;
  std::ranges::transform(word.lower, word.lower.begin(), lowerAscii);
  return word;
}

std::vector<Word> wordsOf(std::string_view text) {
  std::vector<Word> words;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t", position);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it; min turns npos into the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    words.push_back(wordOf(text.substr(start, end - start)));
    position = end;
  }
  return words;
}

bool isYou(const Word& word) { return word.lower == "you" || word.lower == "u"; }

// The swapped form of words[i], or nothing when it stays as typed.
std::string_view swapOf(const std::vector<Word>& words, std::size_t i) {
  const Word& word = words[i];
  const std::string_view previous = i > 0 ? std::string_view(words[i - 1].lower) : std::string_view();
  if (isYou(word)) {
    const bool startsClause = i == 0 || among(kClauseStarts, previous);
    const bool verbFollows = i + 1 < words.size() && !among(kNoVerbs, words[i + 1].lower);
    return startsClause && verbFollows ? "I" : "me";
  }
  const bool afterYou = i > 0 && isYou(words[i - 1]);
  if (afterYou && word.lower == "are") return "am";
  if (afterYou && word.lower == "were") return "was";
  if (previous == "i" && word.lower == "was") return "were";
  const auto found = std::ranges::find(kSwaps, word.lower, &Swap::word);
  return found == kSwaps.end() ? std::string_view() : found->swapped;
}

bool hasLowerCase(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

std::string reflectPersons(std::string_view text) {
  // A text that begins with a mark gives an empty result, which the responder treats as a macro
  // without a text.
  text = text.substr(0, std::min(text.find_first_of(kSentenceMarks), text.size()));
  // Judged on the whole cut text, not word by word: "I THINK YOU HATE ME" becomes "YOU THINK I
  // HATE YOU", while a lone "I" in mixed text gives "you".
  const bool shouting = !hasLowerCase(text);
  const std::vector<Word> words = wordsOf(text);
  std::string reflected;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string core(swapOf(words, i));
    // Empty means no swap, so no entry in kSwaps may have an empty swapped form.
    if (core.empty()) {
      core = words[i].core;
    } else if (shouting) {
      std::ranges::transform(core, core.begin(), upperAscii);
    }
    if (!reflected.empty()) reflected += ' ';
    reflected += words[i].before + core + words[i].after;
  }
  return reflected;
}

}  // namespace lorvex
