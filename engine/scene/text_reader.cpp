#include "scene/text_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vx {

void dropCarriageReturns(std::string* text) {
    if (text->find('\r') == std::string::npos) return;
    text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
}

std::string_view TextReader::readLine() {
    if (atEnd()) return {};
    const size_t end = text_.find('\n', pos_);
    std::string_view line;
    if (end == std::string_view::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
    }
    return withoutCR(line, &lineScratch_);
}

std::string_view TextReader::withoutCR(std::string_view v, std::string* scratch) {
    if (v.find('\r') == std::string_view::npos) return v;
    scratch->clear();
    for (char c : v)
        if (c != '\r') scratch->push_back(c);
    return *scratch;
}

void TextReader::skipLines(int n) {
    for (int i = 0; i < n && !atEnd(); ++i) readLine();
}

void TextReader::skipRestOfLine() { readLine(); }

std::string_view TextReader::nextToken() {
    const size_t n = text_.size();
    for (;;) {
        while (pos_ < n && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
        const size_t start = pos_;
        bool hasCR = false;
        while (pos_ < n && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != '\n') {
            hasCR |= text_[pos_] == '\r';
            ++pos_;
        }
        const std::string_view token = text_.substr(start, pos_ - start);
        if (!hasCR) return token;
        const std::string_view clean = withoutCR(token, &tokenScratch_);
        if (!clean.empty() || pos_ >= n) return clean;
    }
}

namespace {

// A leading plus is part of a decimal number; from_chars does not take it.
std::string_view withoutPlus(std::string_view t) {
    if (t.size() > 1 && t[0] == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
    return t;
}

}  // namespace

bool TextReader::readInt(int32_t* out) {
    const std::string_view token = withoutPlus(nextToken());
    if (token.empty()) return false;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

bool TextReader::readFloat(float* out) {
    const std::string_view token = withoutPlus(nextToken());
    if (token.empty()) return false;
    // Decimal only: from_chars would also take "inf", "nan" and hex digits.
    for (char c : token)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, *out, std::chars_format::general);
    // A value beyond float range is malformed; an underflow to 0 is a number.
    if (ec == std::errc::result_out_of_range) {
        double wide = 0;
        auto [wptr, wec] = std::from_chars(token.data(), end, wide, std::chars_format::general);
        if (wptr != end || (wec == std::errc() && std::fabs(wide) >= 1.0) ||
            (wec == std::errc::result_out_of_range && !(token.find_first_of("eE") != std::string_view::npos &&
                                                        token[token.find_first_of("eE") + 1] == '-')))
            return false;
        *out = 0.0f;
        return true;
    }
    return ec == std::errc() && ptr == end;
}

}  // namespace vx
