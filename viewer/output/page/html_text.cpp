/*
 * Makes text fit for the page: html_escaped passes it through visible() first and then through
 * html_quoted, which replaces five markup characters in a single pass, so the `&` of an entity it
 * has just written is not quoted again.
 */
#include "html_text.h"
#include "text.h"

namespace input_report {

std::string html_quoted(const std::string &text)
{
    std::string html;
    html.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

std::string html_escaped(const std::string &text)
{
    return html_quoted(visible(text));
}

} // namespace input_report
