// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/copy_notes.h"

#include "alphabet/text_lookup.h"
#include "platform/keys/key_press.h"

namespace tonwick {

void noteSentCharacter(CopyRecord& record, std::string_view display, float time) {
  // Every sign the sources send shows as one character.
  if (display.size() != 1) return;
  record.sent += display;
  record.sentTimes.push_back(time);
}

void noteCopyKey(CopyRecord& record, std::string_view key) {
  record.anyCopyKey = true;
  record.sentBeforeLastCopyKey = record.sent.size();
  if (key.size() != 1) return;
  if (key[0] == KEY_BACKSPACE) return;
  const TextLookup lookup = lookupTextCharacter(key);
  switch (lookup.kind) {
    case TextLookupKind::Send:
      record.copy += lookup.display;  // lower case counts as upper case
      return;
    case TextLookupKind::Unmapped:
      // A sign the table lacks is a wrong or extra character; a control key copies nothing.
      if (static_cast<unsigned char>(key[0]) >= ' ') record.copy += key;
      return;
    case TextLookupKind::WordGap:
    case TextLookupKind::LineEnd:
      // Kept, so that a backspace takes back the blank; the scoring leaves them out.
      record.copy += key;
      return;
    case TextLookupKind::Ignore:
    case TextLookupKind::Escape:
      return;
  }
}

void noteCopyErased(CopyRecord& record) {
  // As on the screen, an erase never goes back to the line above.
  if (!record.copy.empty() && record.copy.back() != KEY_ENTER) record.copy.pop_back();
}

}  // namespace tonwick
