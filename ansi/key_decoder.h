// Bytes a terminal sends, as PC keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ansi/charset.h"

namespace lorvex::ansi {

// A byte state machine per terminal, shared by bbshost and lorvexcfg. Escape
// sequences (VT, xterm, rxvt and the Linux console's) become extended keys, ESC plus
// a letter or digit is Alt with it, ESC before a key's sequence (Alt with an
// arrow, from terminals that send Alt as an ESC prefix) is that key, UTF-8 becomes code page 437 (other
// characters are dropped), DEL is Backspace, and CR, LF and CR LF are one
// Enter each. Unknown or overlong sequences are dropped whole: no part of them
// reaches a program as ESC or stray letters.
//
// A code page 437 terminal sends one byte a character, but a BBS between it
// and us may pass a UTF-8 terminal's keys through as they are. So in cp437 a
// valid UTF-8 sequence is read as the character it encodes too, while any
// other byte from 0x80 up (a lone one, or one that starts no valid sequence)
// stays the code page 437 key it is, as do the two bytes of a character
// that code page 437 has not.
// How a code page 437 terminal's bytes from 0x80 up are read: valid UTF-8
// sequences as their characters too (a BBS may pass a UTF-8 terminal's keys
// through), or every byte as the key it is, for a caller known to send code
// page 437 only.
enum class Cp437Keys { utf8Too, oneByteEach };

class KeyDecoder {
 public:
  explicit KeyDecoder(Charset charset, Cp437Keys cp437Keys = Cp437Keys::utf8Too);

  void setCharset(Charset charset) { charset_ = charset; }
  // Appends the keys that bytes complete; an unfinished sequence is held.
  void feed(std::string_view bytes, std::vector<int>& keys);
  // True while bytes of an unfinished sequence are held.
  bool holding() const { return state_ != State::ground; }
  // True while what is held is code page 437 keys of their own unless the
  // rest of a UTF-8 character follows: they are not to wait long.
  bool holdingCp437Keys() const { return state_ == State::utf8 && charset_ == Charset::cp437; }
  // No more bytes came in time: a lone ESC is ESC (two are two), ESC O is Alt-O, a lone
  // meta byte is Alt with its letter (utf8), held bytes that began no whole
  // UTF-8 character are their code page 437 keys (cp437); anything else held
  // is dropped.
  void timeOut(std::vector<int>& keys);

 private:
  enum class State { ground, escape, escapeAgain, csi, ss3, linuxFunction, discard, utf8 };

  void feedByte(unsigned char byte, std::vector<int>& keys);
  void ground(unsigned char byte, std::vector<int>& keys);
  void escape(unsigned char byte, std::vector<int>& keys);
  void escapeAgain(unsigned char byte, std::vector<int>& keys);
  void csi(unsigned char byte, std::vector<int>& keys);
  void ss3(unsigned char byte, std::vector<int>& keys);
  void linuxFunction(unsigned char byte, std::vector<int>& keys);
  void discard(unsigned char byte, std::vector<int>& keys);
  void utf8(unsigned char byte, std::vector<int>& keys);
  void startUtf8(unsigned char lead, std::vector<int>& keys);
  void dropUtf8(std::vector<int>& keys);
  void utf8Character(std::vector<int>& keys);

  Charset charset_;
  Cp437Keys cp437Keys_;
  State state_ = State::ground;
  bool afterCarriageReturn_ = false;  // an LF right after a CR is the same Enter
  std::string sequence_;  // parameter bytes of a CSI sequence, or UTF-8 bytes so far
  std::size_t utf8Length_ = 0;
};

}  // namespace lorvex::ansi
