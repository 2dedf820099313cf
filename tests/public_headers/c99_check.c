/* The public C headers, compiled as plain C99 with pedantic errors: an
   application written in C includes them with nothing else. */
#include "hlx4cpxl.h"
#include "hlx4hapi.h"
#include "hlx4impo.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"
#include "hlx/ufcb.h"

/* Something to compile beside the declarations: the codes of one family. */
int hlxPublicHeaderCheck(void) { return WVCR_Log_Error_Message("") == 0 && HAPI_OK == 0 && RECL_OK == 0 && IMPO_OK == 0 ? 0 : 1; }
