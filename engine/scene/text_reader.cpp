#include "scene/text_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vx {

void dropCarriageReturns(std::string* text) {
    if (text->find('\r') == std::string::npos) return;
    text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
}

std::string_view TextReader::readLine() {
    if (atEnd()) return {};
    const char* base = text_.data() + pos_;
    const size_t left = text_.size() - pos_;
    const void* nl = std::memchr(base, '\n', left);
    std::string_view line;
    if (!nl) {
        line = std::string_view(base, left);
        pos_ = text_.size();
    } else {
        line = std::string_view(base, size_t(static_cast<const char*>(nl) - base));
        pos_ += line.size() + 1;
    }
    // CR LF is the common ending: trimmed in place; only a line with a CR
    // inside it is copied.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::memchr(line.data(), '\r', line.size()) == nullptr) return line;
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
    for (int i = 0; i < n && !atEnd(); ++i) skipToNextLine();
}

void TextReader::skipToNextLine() {
    if (atEnd()) return;
    const char* base = text_.data() + pos_;
    const void* nl = std::memchr(base, '\n', text_.size() - pos_);
    pos_ = nl ? size_t(static_cast<const char*>(nl) - text_.data()) + 1 : text_.size();
}

size_t TextReader::nextLetter(char letter, size_t from) {
    for (LetterHit& hit : letterHits_) {
        if (hit.letter != letter) continue;
        // Still the first one at or after `from` while `from` has not passed it.
        if (hit.at == std::string_view::npos || hit.at >= from) return hit.at;
        const void* p = std::memchr(text_.data() + from, letter, text_.size() - from);
        hit.at = p ? size_t(static_cast<const char*>(p) - text_.data()) : std::string_view::npos;
        return hit.at;
    }
    const void* p = from < text_.size() ? std::memchr(text_.data() + from, letter, text_.size() - from) : nullptr;
    letterHits_.push_back({letter, p ? size_t(static_cast<const char*>(p) - text_.data()) : std::string_view::npos});
    return letterHits_.back().at;
}

// Whether the line around the keyword's first letter at `at` reads as the
// keyword: only CRs before it back to the line's start (or the reader's
// position), the keyword with any CRs between its letters, then only CRs to
// the line's end.
bool TextReader::isKeywordLine(size_t at, std::string_view keyword) const {
    const char* t = text_.data();
    const size_t n = text_.size();
    size_t start = at;
    while (start > pos_ && t[start - 1] == '\r') --start;
    if (start > pos_ && t[start - 1] != '\n') return false;
    size_t p = at;
    for (char c : keyword) {
        while (p < n && t[p] == '\r') ++p;
        if (p == n || t[p] != c) return false;
        ++p;
    }
    while (p < n && t[p] == '\r') ++p;
    return p == n || t[p] == '\n';
}

// Keyword lines are found by their first letters, which the numbers
// between them never hold: whole sections of numbers pass in one search.
std::string_view TextReader::seekLine(std::initializer_list<std::string_view> keywords) {
    size_t from = pos_;
    while (from < text_.size()) {
        size_t best = std::string_view::npos;
        for (std::string_view k : keywords) best = std::min(best, nextLetter(k[0], from));
        if (best == std::string_view::npos) break;
        for (std::string_view k : keywords) {
            if (k[0] != text_[best] || !isKeywordLine(best, k)) continue;
            const void* nl = std::memchr(text_.data() + best, '\n', text_.size() - best);
            pos_ = nl ? size_t(static_cast<const char*>(nl) - text_.data()) + 1 : text_.size();
            return k;
        }
        from = best + 1;
    }
    pos_ = text_.size();
    return {};
}

std::string_view TextReader::nextToken() {
    const size_t n = text_.size();
    const char* t = text_.data();
    while (pos_ < n && (t[pos_] == ' ' || t[pos_] == '\t' || t[pos_] == '\n' || t[pos_] == '\r')) ++pos_;
    // The common token: ended by a blank, a line end, CR LF or the text's end.
    const size_t start = pos_;
    size_t end = pos_;
    while (end < n && t[end] != ' ' && t[end] != '\t' && t[end] != '\n' && t[end] != '\r') ++end;
    if (end == n || t[end] != '\r' || end + 1 == n || t[end + 1] == '\n' || t[end + 1] == ' ' ||
        t[end + 1] == '\t') {
        pos_ = end;
        return text_.substr(start, end - start);
    }
    return nextTokenWithCR();
}

// A token with a lone CR inside it (dropped, so the pieces around it join).
std::string_view TextReader::nextTokenWithCR() {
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

// What the inline path cannot settle: from_chars where the number stands,
// then the token cut out and judged whole, which has the final word.
bool TextReader::readIntCarefully(const char* p, int32_t* out) {
    const char* end = text_.data() + text_.size();
    if (p < end && *p == '+' && p + 1 < end && p[1] != '-' && p[1] != '+') ++p;
    auto [ptr, ec] = std::from_chars(p, end, *out);
    if (ec == std::errc() && ptr != p && endsToken(ptr)) {
        pos_ = size_t(ptr - text_.data());
        return true;
    }
    return readIntToken(out);
}

bool TextReader::readFloatCarefully(const char* p, float* out) {
    const char* end = text_.data() + text_.size();
    if (p < end && *p == '+' && p + 1 < end && p[1] != '-' && p[1] != '+') ++p;
    // Decimal only: from_chars would also take "inf" and "nan".
    const char* first = (p < end && *p == '-') ? p + 1 : p;
    if (first < end && ((*first >= '0' && *first <= '9') || *first == '.')) {
        auto [ptr, ec] = std::from_chars(p, end, *out, std::chars_format::general);
        if (ec == std::errc() && endsToken(ptr)) {
            pos_ = size_t(ptr - text_.data());
            return true;
        }
    }
    return readFloatToken(out);
}

bool TextReader::readIntToken(int32_t* out) {
    const std::string_view token = withoutPlus(nextToken());
    if (token.empty()) return false;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

bool TextReader::readFloatToken(float* out) {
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
