/*
 * Copies the recorded texts out, so the list outlives a later Clear.
 */
#include "MessageRecorder.h"

std::vector<std::string> MessageRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes) {
        texts.push_back(box.Text);
    }
    return texts;
}
