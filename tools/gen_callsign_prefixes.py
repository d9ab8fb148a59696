#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes callsign-prefixes.txt: which call-sign series belong to which
country, and how the amateur stations of the busier countries form their
calls, for the call-sign generator of the training center.

Sources, each written down beside the rows it gave:

1. ALLOCATIONS: the table of allocation of international call sign series in
   Appendix 42 of the ITU Radio Regulations (edition of 2020; the same table
   is kept up to date on the ITU's "Table of International Call Sign Series"
   page).  Each row is a series range exactly as printed there, first and
   last three-character series, with the country as an ISO 3166 code
   (international organisations by their short name).

2. FORMS: how amateur calls are built inside those series.  Appendix 42 only
   hands out the series; the form of an amateur call is each administration's
   rule, and the shape every country shares is RR Article 19 (19.68-19.69):
   one or two characters of the series, one digit, then a group of not more
   than four characters, the last a letter.  The rows below follow the
   administrations' published amateur call-sign plans:
   - US: FCC 47 CFR 97.3 and the FCC's "Amateur Call Sign Systems"
     (groups A-D: 1x2, 2x1, 2x2, 1x3, 2x3 with K, N, W, AA-AL, KA-KZ,
     NA-NZ, WA-WZ).
   - China: the MIIT 业余无线电台管理办法 (2012, rev. 2024) and the CRAC's
     呼号分配 table: prefix B plus a class letter (BA, BD, BG, BH, BI for
     personal stations, BY for club stations), the district digit 0-9, and
     a suffix whose first letter names the province (the table in
     CHINA_DISTRICTS).
   - the other countries: their national amateur plans as the IARU member
     societies list them (JARL, DARC, RSGB/Ofcom, SRR, ARI, URE, REF, PZK,
     UARL, CRAC, RAC, WIA, LABRE, RCA, CRC, VERON, UBA, KARL, SRAL, SSA,
     NRRL, EDR, OEVSV, USKA, MRASZ, HRS, ZRS, ORARI, RAST, PARA, NZART,
     SARL, ARSI, HARTS, ARAM): the prefixes in everyday use, the district
     digits and the usual suffix lengths.  Rarer forms are left out on
     purpose: the generator only has to make calls that look like the ones
     heard on the air, never every call a country may issue.

3. ACTIVITY: how often a country's calls are heard.  This is an estimate,
   not a published fact: roughly each country's share of the logs sent to the
   big world-wide contests (CQ WW, WPX) in recent years, rounded, with China
   at its everyday share (the learner can raise it with 中国呼号优先).

Output: UTF-8, one record a line, fields separated by TAB, '#' starts a
comment line:
    allocation  FIRST  LAST  COUNTRY
    country     CODE   ACTIVITY  CHINESE-NAME  ENGLISH-NAME
    form        COUNTRY  WEIGHT  PREFIXES  DIGITS  SUFFIX-LENGTHS  FIRST-LETTERS  NOTE
PREFIXES is a comma list, DIGITS the district digits allowed, SUFFIX-LENGTHS
"min-max", FIRST-LETTERS the letters the suffix may start with ("A-Z" for
any), NOTE what the row is (a Chinese province, a licence class).

Usage: gen_callsign_prefixes.py [--output FILE]
"""

import argparse
import sys
from pathlib import Path

DEFAULT_OUTPUT = Path(__file__).resolve().parent.parent / "resources" / "data" / "callsign-prefixes.txt"

# ITU RR Appendix 42, table of allocation of international call sign series.
ALLOCATIONS = """
AAA ALZ US|AMA AOZ ES|APA ASZ PK|ATA AWZ IN|AXA AXZ AU|AYA AZZ AR|A2A A2Z BW|A3A A3Z TO|A4A A4Z OM
A5A A5Z BT|A6A A6Z AE|A7A A7Z QA|A8A A8Z LR|A9A A9Z BH
BAA BZZ CN
CAA CEZ CL|CFA CKZ CA|CLA CMZ CU|CNA CNZ MA|COA COZ CU|CPA CPZ BO|CQA CUZ PT|CVA CXZ UY|CYA CZZ CA
C2A C2Z NR|C3A C3Z AD|C4A C4Z CY|C5A C5Z GM|C6A C6Z BS|C7A C7Z WMO|C8A C9Z MZ
DAA DRZ DE|DSA DTZ KR|DUA DZZ PH|D2A D3Z AO|D4A D4Z CV|D5A D5Z LR|D6A D6Z KM|D7A D9Z KR
EAA EHZ ES|EIA EJZ IE|EKA EKZ AM|ELA ELZ LR|EMA EOZ UA|EPA EQZ IR|ERA ERZ MD|ESA ESZ EE|ETA ETZ ET
EUA EWZ BY|EXA EXZ KG|EYA EYZ TJ|EZA EZZ TM|E2A E2Z TH|E3A E3Z ER|E4A E4Z PS|E5A E5Z CK|E6A E6Z NU
E7A E7Z BA
FAA FZZ FR
GAA GZZ GB
HAA HAZ HU|HBA HBZ CH|HCA HDZ EC|HEA HEZ CH|HFA HFZ PL|HGA HGZ HU|HHA HHZ HT|HIA HIZ DO|HJA HKZ CO
HLA HLZ KR|HMA HMZ KP|HNA HNZ IQ|HOA HPZ PA|HQA HRZ HN|HSA HSZ TH|HTA HTZ NI|HUA HUZ SV|HVA HVZ VA
HWA HYZ FR|HZA HZZ SA|H2A H2Z CY|H3A H3Z PA|H4A H4Z SB|H6A H7Z NI|H8A H9Z PA
IAA IZZ IT
JAA JSZ JP|JTA JVZ MN|JWA JXZ NO|JYA JYZ JO|JZA JZZ ID|J2A J2Z DJ|J3A J3Z GD|J4A J4Z GR|J5A J5Z GW
J6A J6Z LC|J7A J7Z DM|J8A J8Z VC
KAA KZZ US
LAA LNZ NO|LOA LWZ AR|LXA LXZ LU|LYA LYZ LT|LZA LZZ BG|L2A L9Z AR
MAA MZZ GB
NAA NZZ US
OAA OCZ PE|ODA ODZ LB|OEA OEZ AT|OFA OJZ FI|OKA OLZ CZ|OMA OMZ SK|ONA OTZ BE|OUA OZZ DK
PAA PIZ NL|PJA PJZ NL|PKA POZ ID|PPA PYZ BR|PZA PZZ SR|P2A P2Z PG|P3A P3Z CY|P4A P4Z AW|P5A P9Z KP
RAA RZZ RU
SAA SMZ SE|SNA SRZ PL|SSA SSM EG|SSN STZ SD|SUA SUZ EG|SVA SZZ GR|S2A S3Z BD|S5A S5Z SI|S6A S6Z SG
S7A S7Z SC|S8A S8Z ZA|S9A S9Z ST
TAA TCZ TR|TDA TDZ GT|TEA TEZ CR|TFA TFZ IS|TGA TGZ GT|THA THZ FR|TIA TIZ CR|TJA TJZ CM|TKA TKZ FR
TLA TLZ CF|TMA TMZ FR|TNA TNZ CG|TOA TQZ FR|TRA TRZ GA|TSA TSZ TN|TTA TTZ TD|TUA TUZ CI|TVA TXZ FR
TYA TYZ BJ|TZA TZZ ML|T2A T2Z TV|T3A T3Z KI|T4A T4Z CU|T5A T5Z SO|T6A T6Z AF|T7A T7Z SM|T8A T8Z PW
UAA UIZ RU|UJA UMZ UZ|UNA UQZ KZ|URA UZZ UA
VAA VGZ CA|VHA VNZ AU|VOA VOZ CA|VPA VQZ GB|VRA VRZ HK|VSA VSZ GB|VTA VWZ IN|VXA VYZ CA|VZA VZZ AU
V2A V2Z AG|V3A V3Z BZ|V4A V4Z KN|V5A V5Z NA|V6A V6Z FM|V7A V7Z MH|V8A V8Z BN
WAA WZZ US
XAA XIZ MX|XJA XOZ CA|XPA XPZ DK|XQA XRZ CL|XSA XSZ CN|XTA XTZ BF|XUA XUZ KH|XVA XVZ VN|XWA XWZ LA
XXA XXZ MO|XYA XZZ MM
YAA YAZ AF|YBA YHZ ID|YIA YIZ IQ|YJA YJZ VU|YKA YKZ SY|YLA YLZ LV|YMA YMZ TR|YNA YNZ NI|YOA YRZ RO
YSA YSZ SV|YTA YUZ RS|YVA YYZ VE|Y2A Y9Z DE
ZAA ZAZ AL|ZBA ZJZ GB|ZKA ZMZ NZ|ZNA ZOZ GB|ZPA ZPZ PY|ZQA ZQZ GB|ZRA ZUZ ZA|ZVA ZZZ BR|Z2A Z2Z ZW
Z3A Z3Z MK|Z8A Z8Z SS
2AA 2ZZ GB
3AA 3AZ MC|3BA 3BZ MU|3CA 3CZ GQ|3DA 3DM SZ|3DN 3DZ FJ|3EA 3FZ PA|3GA 3GZ CL|3HA 3UZ CN|3VA 3VZ TN
3WA 3WZ VN|3XA 3XZ GN|3YA 3YZ NO|3ZA 3ZZ PL
4AA 4CZ MX|4DA 4IZ PH|4JA 4KZ AZ|4LA 4LZ GE|4MA 4MZ VE|4OA 4OZ ME|4PA 4SZ LK|4TA 4TZ PE|4UA 4UZ UN
4VA 4VZ HT|4WA 4WZ TL|4XA 4XZ IL|4YA 4YZ ICAO|4ZA 4ZZ IL
5AA 5AZ LY|5BA 5BZ CY|5CA 5GZ MA|5HA 5IZ TZ|5JA 5KZ CO|5LA 5MZ LR|5NA 5OZ NG|5PA 5QZ DK|5RA 5SZ MG
5TA 5TZ MR|5UA 5UZ NE|5VA 5VZ TG|5WA 5WZ WS|5XA 5XZ UG|5YA 5ZZ KE
6AA 6BZ EG|6CA 6CZ SY|6DA 6JZ MX|6KA 6NZ KR|6OA 6OZ SO|6PA 6SZ PK|6TA 6UZ SD|6VA 6WZ SN|6XA 6XZ MG
6YA 6YZ JM|6ZA 6ZZ LR
7AA 7IZ ID|7JA 7NZ JP|7OA 7OZ YE|7PA 7PZ LS|7QA 7QZ MW|7RA 7RZ DZ|7SA 7SZ SE|7TA 7YZ DZ|7ZA 7ZZ SA
8AA 8IZ ID|8JA 8NZ JP|8OA 8OZ BW|8PA 8PZ BB|8QA 8QZ MV|8RA 8RZ GY|8SA 8SZ SE|8TA 8YZ IN|8ZA 8ZZ SA
9AA 9AZ HR|9BA 9DZ IR|9EA 9FZ ET|9GA 9GZ GH|9HA 9HZ MT|9IA 9JZ ZM|9KA 9KZ KW|9LA 9LZ SL|9MA 9MZ MY
9NA 9NZ NP|9OA 9TZ CD|9UA 9UZ BI|9VA 9VZ SG|9WA 9WZ MY|9XA 9XZ RW|9YA 9ZZ TT
"""

# English names of the codes above (ISO 3166 short names, shortened).
NAMES = {
    "AD": "Andorra", "AE": "United Arab Emirates", "AF": "Afghanistan", "AG": "Antigua and Barbuda",
    "AL": "Albania", "AM": "Armenia", "AO": "Angola", "AR": "Argentina", "AT": "Austria",
    "AU": "Australia", "AW": "Aruba", "AZ": "Azerbaijan", "BA": "Bosnia and Herzegovina",
    "BB": "Barbados", "BD": "Bangladesh", "BE": "Belgium", "BF": "Burkina Faso", "BG": "Bulgaria", "BH": "Bahrain",
    "BI": "Burundi", "BJ": "Benin", "BN": "Brunei", "BO": "Bolivia", "BR": "Brazil",
    "BS": "Bahamas", "BT": "Bhutan", "BW": "Botswana", "BY": "Belarus", "BZ": "Belize",
    "CA": "Canada", "CD": "Congo (Dem. Rep.)", "CF": "Central African Rep.", "CG": "Congo (Rep.)",
    "CH": "Switzerland", "CI": "Cote d'Ivoire", "CK": "Cook Islands", "CL": "Chile",
    "CM": "Cameroon", "CN": "China", "CO": "Colombia", "CR": "Costa Rica", "CU": "Cuba",
    "CV": "Cabo Verde", "CY": "Cyprus", "CZ": "Czech Republic", "DE": "Germany", "DJ": "Djibouti",
    "DK": "Denmark", "DM": "Dominica", "DO": "Dominican Rep.", "DZ": "Algeria", "EC": "Ecuador",
    "EE": "Estonia", "EG": "Egypt", "ER": "Eritrea", "ES": "Spain", "ET": "Ethiopia",
    "FI": "Finland", "FJ": "Fiji", "FM": "Micronesia", "FR": "France", "GA": "Gabon",
    "GB": "United Kingdom", "GD": "Grenada", "GE": "Georgia", "GH": "Ghana", "GM": "Gambia",
    "GN": "Guinea", "GQ": "Equatorial Guinea", "GR": "Greece", "GT": "Guatemala",
    "GW": "Guinea-Bissau", "GY": "Guyana", "HK": "Hong Kong, China", "HN": "Honduras",
    "HR": "Croatia", "HT": "Haiti", "HU": "Hungary", "ICAO": "ICAO", "ID": "Indonesia",
    "IE": "Ireland", "IL": "Israel", "IN": "India", "IQ": "Iraq", "IR": "Iran", "IS": "Iceland",
    "IT": "Italy", "JM": "Jamaica", "JO": "Jordan", "JP": "Japan", "KE": "Kenya",
    "KG": "Kyrgyzstan", "KH": "Cambodia", "KI": "Kiribati", "KM": "Comoros",
    "KN": "Saint Kitts and Nevis", "KP": "Korea (DPR)", "KR": "Korea (Rep.)", "KW": "Kuwait",
    "KZ": "Kazakhstan", "LA": "Lao", "LB": "Lebanon", "LC": "Saint Lucia", "LK": "Sri Lanka",
    "LR": "Liberia", "LS": "Lesotho", "LT": "Lithuania", "LU": "Luxembourg", "LV": "Latvia",
    "LY": "Libya", "MA": "Morocco", "MC": "Monaco", "MD": "Moldova", "ME": "Montenegro",
    "MG": "Madagascar", "MH": "Marshall Islands", "MK": "North Macedonia", "ML": "Mali",
    "MM": "Myanmar", "MN": "Mongolia", "MO": "Macao, China", "MR": "Mauritania", "MT": "Malta",
    "MU": "Mauritius", "MV": "Maldives", "MW": "Malawi", "MX": "Mexico", "MY": "Malaysia",
    "MZ": "Mozambique", "NA": "Namibia", "NE": "Niger", "NG": "Nigeria", "NI": "Nicaragua",
    "NL": "Netherlands", "NO": "Norway", "NP": "Nepal", "NR": "Nauru", "NU": "Niue",
    "NZ": "New Zealand", "OM": "Oman", "PA": "Panama", "PE": "Peru", "PG": "Papua New Guinea",
    "PH": "Philippines", "PK": "Pakistan", "PL": "Poland", "PS": "Palestine", "PT": "Portugal",
    "PW": "Palau", "PY": "Paraguay", "QA": "Qatar", "RO": "Romania", "RS": "Serbia",
    "RU": "Russian Federation", "RW": "Rwanda", "SA": "Saudi Arabia", "SB": "Solomon Islands",
    "SC": "Seychelles", "SD": "Sudan", "SE": "Sweden", "SG": "Singapore", "SI": "Slovenia",
    "SK": "Slovakia", "SL": "Sierra Leone", "SM": "San Marino", "SN": "Senegal", "SO": "Somalia",
    "SR": "Suriname", "SS": "South Sudan", "ST": "Sao Tome and Principe", "SV": "El Salvador",
    "SY": "Syria", "SZ": "Eswatini", "TD": "Chad", "TG": "Togo", "TH": "Thailand",
    "TJ": "Tajikistan", "TL": "Timor-Leste", "TM": "Turkmenistan", "TN": "Tunisia", "TO": "Tonga",
    "TR": "Turkiye", "TT": "Trinidad and Tobago", "TV": "Tuvalu", "TZ": "Tanzania",
    "UA": "Ukraine", "UG": "Uganda", "UN": "United Nations", "US": "United States",
    "UY": "Uruguay", "UZ": "Uzbekistan", "VA": "Vatican", "VC": "Saint Vincent and the Grenadines",
    "VE": "Venezuela", "VN": "Viet Nam", "VU": "Vanuatu", "WMO": "World Meteorological Organization",
    "WS": "Samoa", "YE": "Yemen", "ZA": "South Africa", "ZM": "Zambia", "ZW": "Zimbabwe",
}

# Chinese names and estimated activity (source 3) of the countries whose
# amateur calls the generator makes.
ACTIVE = {
    "US": ("美国", 30), "JP": ("日本", 14), "DE": ("德国", 8), "RU": ("俄罗斯", 8),
    "CN": ("中国", 6), "IT": ("意大利", 5), "GB": ("英国", 5), "ES": ("西班牙", 4),
    "FR": ("法国", 3), "PL": ("波兰", 3), "UA": ("乌克兰", 3), "CA": ("加拿大", 3),
    "BR": ("巴西", 2), "AU": ("澳大利亚", 2), "CZ": ("捷克", 2), "NL": ("荷兰", 2),
    "KR": ("韩国", 2), "ID": ("印度尼西亚", 2), "AR": ("阿根廷", 1), "BE": ("比利时", 1),
    "FI": ("芬兰", 1), "SE": ("瑞典", 1), "NO": ("挪威", 1), "DK": ("丹麦", 1),
    "AT": ("奥地利", 1), "CH": ("瑞士", 1), "HU": ("匈牙利", 1), "HR": ("克罗地亚", 1),
    "SI": ("斯洛文尼亚", 1), "TH": ("泰国", 1), "PH": ("菲律宾", 1), "NZ": ("新西兰", 1),
    "ZA": ("南非", 1), "IN": ("印度", 1), "HK": ("中国香港", 0.5), "MO": ("中国澳门", 0.2),
}

DIGITS = "0123456789"

# Source 2: (country, weight within the country, prefixes, district digits,
# suffix lengths, first letters of the suffix, note).
FORMS = [
    ("US", 3, "K,N,W", DIGITS, "3-3", "A-Z", "1x3"),
    ("US", 2, "KA,KB,KC,KD,KE,KF,KG,KI,KJ,KK,KM,KN,KO,KQ,KR,KS,KV,KW,KX,KY,KZ,"
              "NA,NB,NC,ND,NE,NF,NG,NH,NI,NJ,NK,NL,NM,NN,NO,NQ,NR,NS,NT,NU,NV,NW,NX,NY,NZ,"
              "WA,WB,WD,WF,WG,WI,WJ,WK,WM,WN,WQ,WR,WS,WU,WV,WX,WY,WZ", DIGITS, "3-3", "A-Z", "2x3"),
    ("US", 1, "K,N,W", DIGITS, "2-2", "A-Z", "1x2"),
    ("US", 1, "AA,AB,AC,AD,AE,AF,AG,AI,AJ,AK,KA,KB,KC,KD,KE,KF,KG,KI,KJ,KK,KM,KN,KO,KQ,KR,KS,KT,"
              "KU,KV,KW,KX,KY,KZ,NA,NB,NC,ND,NE,NF,NG,NI,NJ,NK,NM,NN,NO,NQ,NR,NS,NT,NU,NV,NW,NX,"
              "NY,NZ,WA,WB,WD,WF,WG,WI,WJ,WK,WM,WN,WQ,WR,WS,WT,WU,WV,WW,WX,WY,WZ",
     DIGITS, "2-2", "A-Z", "2x2"),
    ("US", 1, "K,N,W", DIGITS, "1-1", "A-Z", "1x1 special event"),
    ("JP", 5, "JA,JE,JF,JG,JH,JI,JJ,JK,JL,JM,JN,JO,JP,JQ,JR,JS", DIGITS, "3-3", "A-Z", ""),
    ("JP", 2, "7J,7K,7L,7M,7N", "1234", "3-3", "A-Z", "Kanto"),
    ("JP", 1, "JA", DIGITS, "2-2", "A-Z", "old"),
    ("DE", 5, "DL,DK,DJ,DF,DG,DH,DC,DD,DB,DO,DM", DIGITS, "2-3", "A-Z", ""),
    ("DE", 1, "DA,DP,DQ,DR", DIGITS, "1-3", "A-Z", "club, special"),
    ("RU", 4, "UA,RA,RK,RN,RU,RV,RW,RX,RZ", "0134679", "2-3", "A-Z", ""),
    ("RU", 2, "R", "0123456789", "2-3", "A-Z", ""),
    ("RU", 1, "UA,RA", "2", "2-3", "A-Z", "Kaliningrad"),
    ("IT", 4, "IK,IZ,IW,IU,IN,IV", DIGITS, "3-3", "A-Z", ""),
    ("IT", 1, "I", DIGITS, "2-3", "A-Z", ""),
    ("GB", 3, "G,M", "0134678", "3-3", "A-Z", "full"),
    ("GB", 1, "G", "3456", "2-2", "A-Z", "old"),
    ("GB", 1, "2E", "01", "3-3", "A-Z", "intermediate"),
    ("GB", 1, "GM,GW,GI,MM,MW,MI", "034", "3-3", "A-Z", "Scotland, Wales, N. Ireland"),
    ("ES", 3, "EA,EB,EC,ED,EE,EF,EG,EH", "123456789", "2-3", "A-Z", ""),
    ("FR", 3, "F", "1245689", "3-3", "A-Z", ""),
    ("PL", 3, "SP,SQ,SO,SN,3Z", DIGITS, "2-3", "A-Z", ""),
    ("UA", 3, "UR,US,UT,UX,UY,UZ,EM,EN,EO", DIGITS, "2-3", "A-Z", ""),
    ("CA", 3, "VE,VA", "1234567", "2-3", "A-Z", ""),
    ("CA", 1, "VO,VY", "12", "2-3", "A-Z", ""),
    ("BR", 2, "PY,PU,PP,PR,PT,PS,PV,PQ", "1234567", "2-3", "A-Z", ""),
    ("AU", 2, "VK", "1234567", "2-3", "A-Z", ""),
    ("CZ", 2, "OK,OL", "12", "2-3", "A-Z", ""),
    ("NL", 2, "PA,PD,PE,PH,PB", "0123456789", "2-3", "A-Z", ""),
    ("KR", 2, "HL,DS,6K,6L", "1234", "2-3", "A-Z", ""),
    ("ID", 2, "YB,YC,YD,YE,YF,YG,YH", DIGITS, "2-3", "A-Z", ""),
    ("AR", 1, "LU,LW,AY,AZ,L2,L3,L4,L5,L6,L7,L8,L9", DIGITS, "2-3", "A-Z", ""),
    ("BE", 1, "ON,OO,OP,OQ,OR,OS,OT", "1234567", "2-3", "A-Z", ""),
    ("FI", 1, "OH,OG,OF,OI", DIGITS, "2-3", "A-Z", ""),
    ("SE", 1, "SM,SA,SK,SL,7S,8S", DIGITS, "2-3", "A-Z", ""),
    ("NO", 1, "LA,LB,LC,LD,LE,LF,LG,LH,LI,LJ,LN", DIGITS, "2-3", "A-Z", ""),
    ("DK", 1, "OZ,OU,OV,5P,5Q", DIGITS, "2-3", "A-Z", ""),
    ("AT", 1, "OE", "123456789", "2-3", "A-Z", ""),
    ("CH", 1, "HB", "39", "2-3", "A-Z", ""),
    ("HU", 1, "HA,HG", "0123456789", "2-3", "A-Z", ""),
    ("HR", 1, "9A", "123456789", "2-3", "A-Z", ""),
    ("SI", 1, "S5", "0123456789", "2-3", "A-Z", ""),
    ("TH", 1, "HS,E2", "0123456789", "2-3", "A-Z", ""),
    ("PH", 1, "DU,DV,DW,DX,DY,DZ,4F,4G,4I", DIGITS, "2-3", "A-Z", ""),
    ("NZ", 1, "ZL,ZM", "1234", "2-3", "A-Z", ""),
    ("ZA", 1, "ZS,ZR,ZU", "123456", "2-3", "A-Z", ""),
    ("IN", 1, "VU", "23", "2-3", "A-Z", ""),
    ("HK", 1, "VR", "2", "2-3", "A-Z", ""),
    ("MO", 1, "XX", "9", "2-3", "A-Z", ""),
]

# China (source 2): the district digit and, after it, the first letter of the
# suffix name the province.
CHINA_DISTRICTS = [
    ("1", "A-X", "北京"),
    ("2", "A-H", "黑龙江"), ("2", "I-P", "吉林"), ("2", "Q-X", "辽宁"),
    ("3", "A-F", "天津"), ("3", "G-L", "内蒙古"), ("3", "M-R", "河北"), ("3", "S-X", "山西"),
    ("4", "A-H", "上海"), ("4", "I-P", "山东"), ("4", "Q-X", "江苏"),
    ("5", "A-H", "浙江"), ("5", "I-P", "江西"), ("5", "Q-X", "福建"),
    ("6", "A-H", "安徽"), ("6", "I-P", "河南"), ("6", "Q-X", "湖北"),
    ("7", "A-H", "湖南"), ("7", "I-P", "广东"), ("7", "Q-X", "广西"), ("7", "Y-Z", "海南"),
    ("8", "A-F", "四川"), ("8", "G-L", "重庆"), ("8", "M-R", "贵州"), ("8", "S-X", "云南"),
    ("9", "A-F", "陕西"), ("9", "G-L", "甘肃"), ("9", "M-R", "宁夏"), ("9", "S-X", "青海"),
    ("0", "A-F", "新疆"), ("0", "G-L", "西藏"),
]
# The classes of Chinese station by their second letter, how often each is
# heard (an estimate, as for ACTIVITY) and their suffix lengths.
CHINA_CLASSES = [
    ("BG", 4, "3-3", "个人"), ("BH", 3, "3-3", "个人"), ("BI", 2, "3-3", "个人"),
    ("BD", 2, "3-3", "个人"), ("BA", 1, "2-3", "个人"), ("BY", 1, "2-3", "集体"),
]


def allocations():
    rows = []
    for line in ALLOCATIONS.strip().splitlines():
        for item in line.split("|"):
            first, last, country = item.split()
            if len(first) != 3 or len(last) != 3 or first > last:
                raise SystemExit(f"bad series range {item!r}")
            if country not in NAMES:
                raise SystemExit(f"no name for {country}")
            rows.append((first, last, country))
    rows.sort(key=lambda r: r[0])
    for a, b in zip(rows, rows[1:]):
        if b[0] <= a[1]:
            raise SystemExit(f"overlapping ranges {a} and {b}")
    return rows


def country_of(rows, prefix):
    matches = [r for r in rows if r[0][:2] <= prefix[:2] <= r[1][:2]]
    if not matches and len(prefix) == 1:
        matches = [r for r in rows if r[0] <= prefix + "AA" <= r[1]]
    return {r[2] for r in matches}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=Path, default=DEFAULT_OUTPUT)
    args = parser.parse_args()

    rows = allocations()
    forms = list(FORMS)
    for digit, letters, province in CHINA_DISTRICTS:
        for prefix, weight, lengths, kind in CHINA_CLASSES:
            forms.append(("CN", weight, prefix, digit, lengths, letters, f"{province} {kind}"))
    for country, _, prefixes, *_ in forms:
        for prefix in prefixes.split(","):
            if country_of(rows, prefix) != {country}:
                raise SystemExit(f"prefix {prefix} is not in a series of {country}")

    out = ["# Call-sign series and amateur call forms. Written by tools/gen_callsign_prefixes.py,",
           "# which names the sources; change the tool and run it again rather than this file.",
           "# allocation FIRST LAST COUNTRY / country CODE ACTIVITY CHINESE ENGLISH /",
           "# form COUNTRY WEIGHT PREFIXES DIGITS SUFFIX-LENGTHS FIRST-LETTERS NOTE"]
    out += ["\t".join(("allocation",) + r) for r in rows]
    for code, (chinese, activity) in ACTIVE.items():
        out.append("\t".join(("country", code, f"{activity:g}", chinese, NAMES[code])))
    for country, weight, prefixes, digits, lengths, letters, note in forms:
        out.append("\t".join(("form", country, f"{weight:g}", prefixes, digits, lengths, letters, note)))
    args.output.write_text("\n".join(out) + "\n", encoding="utf-8")
    print(f"{args.output}: {len(rows)} series ranges, {len(ACTIVE)} countries, {len(forms)} forms",
          file=sys.stderr)


if __name__ == "__main__":
    main()
