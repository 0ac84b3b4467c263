/*
 * Compares a command with a pattern node by node, splitting both at colons. Each node must equal
 * the pattern's long form or its short form, regardless of case, and both texts must run out
 * together.
 */
#include "standin/serial/ScpiHeader.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace standin {

namespace {

std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

bool isShortFormLetter(char c)
{
    return std::isupper(static_cast<unsigned char>(c)) || c == '*' || c == '?';
}

// The short form is the pattern's capitals plus '*' and '?'. "ERRor?" gives "ERR?" and "ERROR?",
// so "err?" matches but "erro?" does not.
bool matchesNode(std::string_view node, std::string_view pattern)
{
    std::string shortForm;
    for (const char c : pattern) {
        if (isShortFormLetter(c))
            shortForm.push_back(c);
    }
    const std::string given = upper(node);
    return given == upper(pattern) || given == shortForm;
}

// Cuts the first node off the caller's view. Without a colon the rest is the node and the view
// becomes empty, which ends the loop in matchesScpiHeader().
std::string_view nextNode(std::string_view& text)
{
    const std::size_t colon = text.find(':');
    const std::string_view node = text.substr(0, colon);
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    return node;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool matchesScpiHeader(std::string_view command, std::string_view pattern)
{
    command = trimmed(command);
    if (command.starts_with(':'))
        command.remove_prefix(1);
    while (!command.empty() || !pattern.empty()) {
        // One side ending early means a different number of nodes: "SYST" fails against
        // "SYSTem:ERRor?" in the second round.
        if (command.empty() || pattern.empty() || !matchesNode(nextNode(command), nextNode(pattern)))
            return false;
    }
    return true;
}

}  // namespace standin
