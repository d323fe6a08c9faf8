// Reading the engine's model and scene text files: whole lines compared with
// keywords exactly, and whitespace-separated numbers whose records may run
// over several lines. The text is read in place; carriage returns are not
// part of lines or numbers (a CR before LF ends the line with it, a lone one
// is dropped), so CR LF and LF files read alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "scene/decimal.h"

namespace vx {

// Drops every carriage return from a text (what the reader does as it goes).
void dropCarriageReturns(std::string* text);

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // Where the reader stands, in bytes from the start; seek goes back (or
    // on) to such a place.
    size_t offset() const { return pos_; }
    void seek(size_t offset) {
        pos_ = offset < text_.size() ? offset : text_.size();
        letterHits_.clear();  // they hold only for searches from later places
    }
    // The rest of the current line; the reader moves to the next line.
    // Empty at the end of the text. Valid until the next readLine.
    std::string_view readLine();
    // Skips n lines.
    void skipLines(int n);
    // Moves past the next line that reads as one of the keywords (carriage
    // returns dropped, as readLine would give it) and returns that keyword;
    // empty, at the end, when none follows. Keywords are not empty and do
    // not start with a CR.
    std::string_view seekLine(std::initializer_list<std::string_view> keywords);
    // One number token. False when the text ends first or the token is not a
    // whole decimal number of the type (out of range included). Numbers are
    // parsed where they stand (inline: a model file holds millions); a token
    // that path cannot settle (a lone CR inside it, a sign, a value out of
    // range, anything malformed) is judged carefully, and whole.
    bool readInt(int32_t* out) {
        const char* p = tokenStart();
        if (const char* q = parseShortInt(p, text_.data() + text_.size(), out); q && endsToken(q)) {
            pos_ = size_t(q - text_.data());
            return true;
        }
        return readIntCarefully(p, out);
    }
    bool readFloat(float* out) {
        const char* p = tokenStart();
        if (const char* q = parseShortFloat(p, text_.data() + text_.size(), out); q && endsToken(q)) {
            pos_ = size_t(q - text_.data());
            return true;
        }
        return readFloatCarefully(p, out);
    }
    // After a record: the rest of the line the last number stood on.
    void skipRestOfLine() {
        // A record usually ends its line.
        const size_t n = text_.size();
        if (pos_ < n && text_[pos_] == '\n') {
            ++pos_;
        } else if (pos_ + 1 < n && text_[pos_] == '\r' && text_[pos_ + 1] == '\n') {
            pos_ += 2;
        } else {
            skipToNextLine();
        }
    }
    // Bytes not yet read: a bound on how many more numbers the text can hold.
    size_t remaining() const { return pos_ >= text_.size() ? 0 : text_.size() - pos_; }

private:
    void skipToNextLine();
    bool readIntCarefully(const char* p, int32_t* out);
    bool readFloatCarefully(const char* p, float* out);
    std::string_view nextToken();
    // Where the next token starts: past blanks and line ends (and leading CRs).
    const char* tokenStart() {
        const size_t n = text_.size();
        const char* t = text_.data();
        while (pos_ < n && (t[pos_] == ' ' || t[pos_] == '\t' || t[pos_] == '\n' || t[pos_] == '\r')) ++pos_;
        return t + pos_;
    }
    // Where a number parsed in place stops: the token must end there too (a
    // blank, a line end, CR LF, a CR before a blank, or the text's end) for
    // the number to be the whole token.
    bool endsToken(const char* p) const {
        const char* end = text_.data() + text_.size();
        if (p == end || *p == ' ' || *p == '\t' || *p == '\n') return true;
        return *p == '\r' && (p + 1 == end || p[1] == '\n' || p[1] == ' ' || p[1] == '\t');
    }
    // The whole next token as a number (the careful path).
    bool readIntToken(int32_t* out);
    bool readFloatToken(float* out);
    std::string_view nextTokenWithCR();
    // The view without its carriage returns (a copy in `scratch` when it has any).
    static std::string_view withoutCR(std::string_view v, std::string* scratch);

    std::string_view text_;
    size_t pos_ = 0;
    std::string lineScratch_, tokenScratch_;
    // Where a keyword's first letter next stands (at or after the position
    // it was looked for from; npos: nowhere), so that no stretch of text is
    // searched twice for the same letter.
    struct LetterHit {
        char letter;
        size_t at;
    };
    std::vector<LetterHit> letterHits_;
    size_t nextLetter(char letter, size_t from);
    bool isKeywordLine(size_t at, std::string_view keyword) const;
};

}  // namespace vx
