#include "shell/shown_text.h"

#include "shell/char_width.h"
#include "shell/text_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

constexpr char32_t kBell = 0x07;
constexpr char32_t kBackspace = 0x08;
constexpr char32_t kTab = 0x09;
constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kVerticalTab = 0x0B;
constexpr char32_t kFormFeed = 0x0C;
constexpr char32_t kCarriageReturn = 0x0D;
constexpr char32_t kShiftOut = 0x0E;
constexpr char32_t kShiftIn = 0x0F;
constexpr char32_t kCancel = 0x18;
constexpr char32_t kSubstitute = 0x1A;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

// Parameters past these are read and ignored; a larger value counts as the largest.
constexpr std::size_t kMaxParameters = 16;
constexpr unsigned kMaxParameter = 65535;

// The alternate screen, by its DEC private mode numbers; only 1049 brings the cursor back.
constexpr unsigned kAlternateScreen = 47;
constexpr unsigned kAlternateScreenCleared = 1047;
constexpr unsigned kAlternateScreenWithCursor = 1049;

enum class State { ground, escape, csi, string };
enum class Charset { ascii, lineDrawing };

// The VT100's special graphics for 0x5F–0x7E, each one column wide as the character it stands
// for: a blank, a diamond, a checker board, symbols for controls, box drawing and a few
// mathematical signs.
std::string_view lineDrawing(char32_t c, std::string_view text) {
    static constexpr std::string_view kGlyphs[] = {
        " ",      "\u25C6", "\u2592", "\u2409", "\u240C", "\u240D", "\u240A", "\u00B0",
        "\u00B1", "\u2424", "\u240B", "\u2518", "\u2510", "\u250C", "\u2514", "\u253C",
        "\u23BA", "\u23BB", "\u2500", "\u23BC", "\u23BD", "\u251C", "\u2524", "\u2534",
        "\u252C", "\u2502", "\u2264", "\u2265", "\u03C0", "\u2260", "\u00A3", "\u00B7",
    };
    if (c < 0x5F || c > 0x7E)
        return text;
    return kGlyphs[c - 0x5F];
}

struct Character {
    char32_t code;
    std::size_t length;
    std::string_view text; // its UTF-8: the bytes that came, or U+FFFD's for ill-formed ones
};

constexpr Character kReplacement = {0xFFFD, 1, "\uFFFD"};

// The Unicode Standard's table of well-formed UTF-8 byte sequences beyond ASCII: for a range
// of lead bytes, the range of the byte after the lead, and how many bytes follow it.
struct Form {
    unsigned char firstLead;
    unsigned char lastLead;
    unsigned char low; // of the second byte; any after it is 0x80–0xBF
    unsigned char high;
    std::size_t trailing;
};
constexpr Form kForms[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 1}, {0xE0, 0xE0, 0xA0, 0xBF, 2}, {0xE1, 0xEC, 0x80, 0xBF, 2},
    {0xED, 0xED, 0x80, 0x9F, 2}, {0xEE, 0xEF, 0x80, 0xBF, 2}, {0xF0, 0xF0, 0x90, 0xBF, 3},
    {0xF1, 0xF3, 0x80, 0xBF, 3}, {0xF4, 0xF4, 0x80, 0x8F, 3},
};

// One character of UTF-8. Where the bytes break off, the maximal ill-formed subpart (the
// longest start of a well-formed sequence, or the single offending byte) is one U+FFFD, as a
// UTF-8 terminal reads it: a stray byte 0x80–0x9F is never a control, and a line feed never
// part of a subpart.
Character characterAt(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {lead, 1, bytes.substr(0, 1)};
    const Form* form = std::find_if(std::begin(kForms), std::end(kForms), [lead](const Form& f) {
        return lead >= f.firstLead && lead <= f.lastLead;
    });
    if (form == std::end(kForms))
        return kReplacement;
    char32_t code = lead & (0x3F >> form->trailing);
    unsigned char low = form->low;
    unsigned char high = form->high;
    for (std::size_t k = 1; k <= form->trailing; ++k) {
        const unsigned byte = k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
        if (byte < low || byte > high)
            return {kReplacement.code, k, kReplacement.text};
        code = (code << 6) | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {code, form->trailing + 1, bytes.substr(0, form->trailing + 1)};
}

class Renderer {
  public:
    std::string render(std::string_view bytes) && {
        for (std::size_t at = 0; at < bytes.size();) {
            const Character c = characterAt(bytes.substr(at));
            take(c);
            at += c.length;
        }
        const bool lineEnded = main_.finish();
        while (text_.ends_with('\n'))
            text_.pop_back();
        if (lineEnded && !text_.empty())
            text_ += '\n';
        return std::move(text_);
    }

  private:
    void take(const Character& c) {
        const char32_t code = c.code;
        // NUL is padding and nothing else, wherever it stands.
        if (code == 0)
            return;
        if (code == kEscape)
            return begin(State::escape);
        if (code >= kFirstC1 && code <= kLastC1)
            return c1(code);
        if (code < 0x20)
            return control(code);
        if (code == kDelete)
            return;
        switch (state_) {
        case State::ground:
            return graphic(c);
        case State::escape:
            return code < 0x80 ? escapeByte(code) : textEndsSequence(c);
        case State::csi:
            return code < 0x80 ? csiByte(code) : textEndsSequence(c);
        case State::string:
            return;
        }
    }

    // No sequence holds a character outside ASCII: the sequence goes, the character stays.
    void textEndsSequence(const Character& c) {
        state_ = State::ground;
        graphic(c);
    }

    void graphic(const Character& c) {
        const std::string_view text = lineDrawingShown() ? lineDrawing(c.code, c.text) : c.text;
        const int width = charWidth(c.code);
        screen().write(text, width);
        if (width > 0)
            remember(text, width);
        else
            forget();
    }

    // A C0 control but escape: cancel and substitute end what is open; inside a string the
    // others are part of its payload (BEL may end it); elsewhere carried out, in mid-sequence
    // too, as a terminal does.
    void control(char32_t code) {
        forget();
        if (code == kCancel || code == kSubstitute)
            return begin(State::ground);
        if (state_ == State::string) {
            if (code == kBell && bellEnds_)
                begin(State::ground);
            return;
        }
        TextScreen& on = screen();
        switch (code) {
        case kLineFeed: // a terminal's output side turns it into CR LF
            on.index();
            return on.carriageReturn();
        case kVerticalTab:
        case kFormFeed:
            return on.index();
        case kCarriageReturn:
            return on.carriageReturn();
        case kBackspace:
            return on.backspace();
        case kTab:
            return on.tab();
        case kShiftOut:
            shiftedOut_ = true;
            return;
        case kShiftIn:
            shiftedOut_ = false;
            return;
        default:
            return;
        }
    }

    // The 8-bit controls open the sequences their 7-bit forms do, and end any that is open.
    void c1(char32_t code) {
        forget();
        switch (code) {
        case 0x9B: // CSI
            return begin(State::csi);
        case 0x9D: // OSC
            return beginString(true);
        case 0x90: // DCS
        case 0x98: // SOS
        case 0x9E: // PM
        case 0x9F: // APC
            return beginString(false);
        default:
            return begin(State::ground);
        }
    }

    void escapeByte(char32_t code) {
        if (code <= 0x2F) {
            if (!intermediate_)
                intermediate_ = static_cast<char>(code);
            return;
        }
        state_ = State::ground;
        if (code == '[' && !intermediate_)
            return begin(State::csi);
        forget();
        if (intermediate_)
            return designate(*intermediate_, code);
        escapeFinal(code);
    }

    // ESC ( and ESC ) name the sets G0 and G1: DEC's line drawing, or ASCII for any other.
    void designate(char intermediate, char32_t final) {
        const Charset set = final == '0' ? Charset::lineDrawing : Charset::ascii;
        if (intermediate == '(')
            g0_ = set;
        else if (intermediate == ')')
            g1_ = set;
    }

    void escapeFinal(char32_t final) {
        TextScreen& on = screen();
        switch (final) {
        case ']': // OSC
            return beginString(true);
        case 'P': // DCS
        case 'X': // SOS
        case '^': // PM
        case '_': // APC
            return beginString(false);
        case '7':
            return on.saveCursor();
        case '8':
            return on.restoreCursor();
        case 'D': // IND
            return on.index();
        case 'E': // NEL
            on.index();
            return on.carriageReturn();
        case 'M': // RI
            return on.reverseIndex();
        default: // ST among them
            return;
        }
    }

    void csiByte(char32_t code) {
        if (code >= '0' && code <= '9') {
            addDigit(code - '0');
        } else if (code == ';') {
            ++parameter_;
        } else if (code >= '<' && code <= '?') {
            // A private marker belongs before the parameters, nowhere else.
            if (parameter_ > 0 || digits_ || privateMarker_)
                malformed_ = true;
            privateMarker_ = static_cast<char>(code);
        } else if (code == ':' || code <= 0x2F) {
            malformed_ = true; // sub-parameters and intermediates: nothing this renderer does
        } else {
            state_ = State::ground;
            if (malformed_)
                return forget();
            dispatch(code);
        }
    }

    void addDigit(unsigned digit) {
        digits_ = true;
        if (parameter_ >= kMaxParameters)
            return;
        unsigned& value = parameters_[parameter_];
        value = std::min(value * 10 + digit, kMaxParameter);
    }

    // The parameter at `index`, or `fallback` when it is left out or 0.
    std::size_t parameter(std::size_t index, std::size_t fallback) const {
        const unsigned value =
            index <= parameter_ && index < kMaxParameters ? parameters_[index] : 0;
        return value == 0 ? fallback : value;
    }

    void dispatch(char32_t final) {
        if (privateMarker_) {
            forget();
            if (privateMarker_ == '?')
                setModes(final);
            return;
        }
        TextScreen& on = screen();
        const std::size_t count = parameter(0, 1);
        if (final == 'b')
            repeat(count);
        forget();
        switch (final) {
        case 'b': // REP, just done
            return;
        case 'A': // CUU
            return on.up(count);
        case 'B': // CUD
        case 'e': // VPR
            return on.down(count);
        case 'C': // CUF
        case 'a': // HPR
            return on.forward(count);
        case 'D': // CUB
            return on.back(count);
        case 'E': // CNL
            on.down(count);
            return on.carriageReturn();
        case 'F': // CPL
            on.up(count);
            return on.carriageReturn();
        case 'G': // CHA
        case '`': // HPA
            return on.toColumn(count - 1);
        case 'd': // VPA
            return on.toRow(count - 1);
        case 'H': // CUP
        case 'f': // HVP
            on.toRow(count - 1);
            return on.toColumn(parameter(1, 1) - 1);
        case 'J': // ED
            return on.eraseInDisplay(static_cast<unsigned>(parameter(0, 0)));
        case 'K': // EL
            return on.eraseInLine(static_cast<unsigned>(parameter(0, 0)));
        case 'X': // ECH
            return on.eraseCharacters(count);
        case 'P': // DCH
            return on.deleteCharacters(count);
        case '@': // ICH
            return on.insertBlanks(count);
        case 'L': // IL
            return on.insertLines(count);
        case 'M': // DL
            return on.deleteLines(count);
        case 's':
            return on.saveCursor();
        case 'u':
            return on.restoreCursor();
        default:
            return;
        }
    }

    // CSI ? … h and l: of all the modes only the alternate screen changes what is shown.
    void setModes(char32_t final) {
        if (final != 'h' && final != 'l')
            return;
        for (std::size_t index = 0; index <= std::min(parameter_, kMaxParameters - 1); ++index) {
            const unsigned mode = parameters_[index];
            if (mode == kAlternateScreen || mode == kAlternateScreenCleared ||
                mode == kAlternateScreenWithCursor)
                final == 'h' ? enterAlternateScreen() : leaveAlternateScreen(mode);
        }
    }

    // Drawn on a screen of its own that is thrown away on leaving: full-screen programs
    // leave nothing in the text. The cursor goes on from where it stood.
    void enterAlternateScreen() {
        if (!alternate_)
            alternate_.emplace(nullptr, main_.row(), main_.column());
    }

    void leaveAlternateScreen(unsigned mode) {
        if (!alternate_)
            return;
        if (mode != kAlternateScreenWithCursor)
            main_.moveTo(alternate_->row(), alternate_->column());
        alternate_.reset();
    }

    // REP: the character just written again, as far as the screen's right edge.
    void repeat(std::size_t count) {
        if (!last_)
            return;
        TextScreen& on = screen();
        const std::size_t room = TextScreen::kColumns - std::min(on.column(), TextScreen::kColumns);
        count = std::min(count, room / static_cast<std::size_t>(lastWidth_));
        for (std::size_t k = 0; k < count; ++k)
            on.write(*last_, lastWidth_);
    }

    // The text lives as long as the rendering: in the output, or in a table here.
    void remember(std::string_view text, int width) {
        last_ = text;
        lastWidth_ = width;
    }

    // REP repeats only a character that comes right before it, and only once.
    void forget() { last_.reset(); }

    // A sequence's parameters are kept until the next one begins.
    void begin(State state) {
        state_ = state;
        intermediate_.reset();
        privateMarker_ = 0;
        malformed_ = false;
        digits_ = false;
        parameter_ = 0;
        parameters_.fill(0);
    }

    // Only an operating system command may end at BEL, as terminals accept.
    void beginString(bool bellEnds) {
        forget();
        begin(State::string);
        bellEnds_ = bellEnds;
    }

    bool lineDrawingShown() const { return (shiftedOut_ ? g1_ : g0_) == Charset::lineDrawing; }

    TextScreen& screen() { return alternate_ ? *alternate_ : main_; }

    std::string text_;
    TextScreen main_{&text_};
    std::optional<TextScreen> alternate_;

    State state_ = State::ground;
    std::optional<char> intermediate_;
    char privateMarker_ = 0;
    bool malformed_ = false;
    bool digits_ = false;
    std::size_t parameter_ = 0;
    std::array<unsigned, kMaxParameters> parameters_{};
    bool bellEnds_ = false;

    Charset g0_ = Charset::ascii;
    Charset g1_ = Charset::ascii;
    bool shiftedOut_ = false;

    std::optional<std::string_view> last_;
    int lastWidth_ = 1;
};

} // namespace

std::string shownText(std::string_view bytes) {
    return Renderer().render(bytes);
}
