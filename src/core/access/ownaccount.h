#pragma once

#include "core/startup/session.h"

namespace fm {

// "登陆密码修改": asks for the old password and twice for the new one through the session's
// prompter. An empty or cancelled answer ends quietly; differing new passwords, a wrong
// old password and success are told. On success 操作员.密码 and the session's digest hold
// the new digest. Returns true when the password changed.
bool ChangeOwnPassword(Session &session);

// Writes the company's name, telephone and address into 系统设置 (creating its row when
// the table is empty) and into the session. False, with nothing changed, when the write
// fails.
bool SaveCompanyInfo(Session &session, const TGongSiInfo &company);

// True when the company has no usable name yet, so the usage wizard is offered: empty or
// one of the placeholders of a new installation.
bool CompanyNameMissing(const TGongSiInfo &company);

} // namespace fm
