/*
 * Parses JSON text through a SAX-driven builder that reports failure by return value and keeps the
 * parser's message. Reading a file loads its whole content and hands it to the same parse, so both
 * report syntax errors alike.
 */
#include "platform/core/json_file.h"

#include <fstream>
#include <sstream>

namespace {
// The DOM builder with exceptions off, keeping the parser's message instead of discarding it.
class CapturingParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    // The false turns off the base builder's exceptions.
    explicit CapturingParser(nlohmann::json& root) : json_sax_dom_parser(root, false) {}

    // Hides the base class's handler of the same name; sax_parse is a template on the handler's
    // type, so this one is called. Returning false stops the parse.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        std::string what = ex.what();
        // Drop the "[json.exception.parse_error.101] parse error at " prefix.
        size_t at = what.find(" at ");
        message = at != std::string::npos ? what.substr(at + 4) : what;
        return false;
    }

    std::string message;
};
}  // namespace

bool JsonFile::Parse(const std::string& text, nlohmann::json& out, std::string& error) {
    nlohmann::json root;
    CapturingParser parser(root);
    // The final true makes parsing strict: anything but whitespace after the first value is an
    // error.
    bool ok = nlohmann::json::sax_parse(text, &parser, nlohmann::json::input_format_t::json, true);
    if (!ok || !parser.message.empty()) {
        error = parser.message.empty() ? "not valid JSON" : parser.message;
        return false;
    }
    // Moved only on success, so a failed parse leaves the caller's `out` as it was.
    out = std::move(root);
    return true;
}

bool JsonFile::Read(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), out, error);
}
