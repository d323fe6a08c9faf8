// Reading the engine's model and scene text files: whole lines compared with
// keywords exactly, and whitespace-separated numbers whose records may run
// over several lines. The text is read in place; carriage returns are not
// part of lines or numbers (a CR before LF ends the line with it, a lone one
// is dropped), so CR LF and LF files read alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// Drops every carriage return from a text (what the reader does as it goes).
void dropCarriageReturns(std::string* text);

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // The rest of the current line; the reader moves to the next line.
    // Empty at the end of the text. Valid until the next readLine.
    std::string_view readLine();
    // Skips n lines.
    void skipLines(int n);
    // One number token. False when the text ends first or the token is not a
    // whole decimal number of the type (out of range included).
    bool readInt(int32_t* out);
    bool readFloat(float* out);
    // After a record: the rest of the line the last number stood on.
    void skipRestOfLine();
    // Bytes not yet read: a bound on how many more numbers the text can hold.
    size_t remaining() const { return pos_ >= text_.size() ? 0 : text_.size() - pos_; }

private:
    std::string_view nextToken();
    const char* tokenStart();
    bool endsToken(const char* p) const;
    // The whole next token as a number (the careful path).
    bool readIntToken(int32_t* out);
    bool readFloatToken(float* out);
    std::string_view nextTokenWithCR();
    // The view without its carriage returns (a copy in `scratch` when it has any).
    static std::string_view withoutCR(std::string_view v, std::string* scratch);

    std::string_view text_;
    size_t pos_ = 0;
    std::string lineScratch_, tokenScratch_;
};

}  // namespace vx
