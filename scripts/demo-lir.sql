-- The demo table LIR: made by scripts/make-demo-db.sh and by "lirko --demo". One statement
-- ends with ";" at the end of a line; text is UTF-8, stored as it is (character set NONE).
CREATE TABLE LIR (
    ID INTEGER NOT NULL PRIMARY KEY,
    NIMI VARCHAR(40) NOT NULL,
    KOODI CHAR(10),
    PITUUS DOUBLE PRECISION,
    PALKKA NUMERIC(9,2),
    SYNTYNYT DATE,
    HUOM VARCHAR(80),
    KUVAUS BLOB SUB_TYPE 1
);
INSERT INTO LIR VALUES (1, 'Aalto Aino', 'HKI-01', 1.68, 3250.00, '12-MAR-1964', 'Arkkitehti', 'Suunnittelee kirjastoja ja kouluja.');
INSERT INTO LIR VALUES (2, 'Bäckström Björn', 'TKU-02', 1.82, 2890.50, '03-JUN-1971', NULL, 'Ahvenanmaalta kotoisin.');
INSERT INTO LIR VALUES (3, 'Ćelić Željko', 'HKI-02', 1.79, 2410.00, '21-JAN-1985', 'Muuttanut 2004', NULL);
INSERT INTO LIR VALUES (4, 'Dahl Åsa', 'OUL-01', 1.64, 3100.25, '30-SEP-1978', NULL, 'Pitää hiihtämisestä ja revontulista.');
INSERT INTO LIR VALUES (5, 'Eklund Erkki', NULL, 1.88, 2750.00, '15-DEC-1959', 'Eläkkeellä ensi vuonna', NULL);
INSERT INTO LIR VALUES (6, 'Forsström Fanny', 'VSA-01', NULL, 2980.75, '08-AUG-1990', NULL, 'Vaasan toimiston yhteyshenkilö.');
INSERT INTO LIR VALUES (7, 'Grönlund Göran', 'TKU-01', 1.91, NULL, '27-FEB-1966', 'Osa-aikainen', NULL);
INSERT INTO LIR VALUES (8, 'Häkkinen Hannele', 'TRE-01', 1.70, 3400.00, '11-NOV-1982', NULL, 'Projektipäällikkö, vastaa tietokannoista.');
INSERT INTO LIR VALUES (9, 'Ikonen Ilmari', 'JKL-01', 1.76, 2650.00, NULL, NULL, NULL);
INSERT INTO LIR VALUES (10, 'Järvinen Jaana', 'HKI-03', 1.66, 3050.00, '19-APR-1975', 'Etätyössä', 'Asuu Porvoossa.');
INSERT INTO LIR VALUES (11, 'Kärkkäinen Kalle', 'KUO-01', 1.84, 2550.40, '02-JUL-1969', NULL, NULL);
INSERT INTO LIR VALUES (12, 'Lindqvist Lotta', 'ESP-01', 1.72, 3725.00, '24-OCT-1987', 'Ruotsinkielinen palvelu', 'Hoitaa asiakkaat Espoossa ja Kauniaisissa.');
INSERT INTO LIR VALUES (13, 'Mäkelä Matti', 'TRE-02', 1.80, 2800.00, '05-MAY-1958', NULL, NULL);
INSERT INTO LIR VALUES (14, 'Nyström Nina', NULL, 1.69, NULL, '16-JAN-1993', NULL, 'Harjoittelija.');
INSERT INTO LIR VALUES (15, 'Øvergaard Ole', 'OSL-01', 1.87, 4100.00, '29-MAR-1973', 'Norjan yhteistyö', NULL);
INSERT INTO LIR VALUES (16, 'Pöllänen Päivi', 'JNS-01', 1.63, 2700.00, '13-SEP-1980', NULL, 'Joensuun toimipiste.');
INSERT INTO LIR VALUES (17, 'Quist Quentin', 'HKI-04', NULL, 2950.00, '22-JUN-1984', NULL, NULL);
INSERT INTO LIR VALUES (18, 'Räsänen Riikka', 'KUO-02', 1.74, 3150.90, '07-DEC-1976', 'Luottamusmies', 'Ay-asiat ja työsuojelu.');
INSERT INTO LIR VALUES (19, 'Sjöberg Sven', 'STO-01', 1.86, 3890.00, '18-FEB-1962', NULL, NULL);
INSERT INTO LIR VALUES (20, 'Törmä Tuula', 'ROI-01', 1.61, 2600.00, '09-AUG-1991', NULL, 'Rovaniemi, napapiirin tuntumassa.');
INSERT INTO LIR VALUES (21, 'Uusitalo Urho', 'SEI-01', 1.83, 2480.00, '01-JAN-1970', 'Kausityöntekijä', NULL);
INSERT INTO LIR VALUES (22, 'Virtanen Ville', 'HKI-05', 1.78, 3000.00, '31-JUL-1988', NULL, 'Tavallinen virtanen.');
INSERT INTO LIR VALUES (23, 'Wahlström Wilma', 'PRV-01', 1.67, 3320.00, '14-MAY-1979', NULL, NULL);
INSERT INTO LIR VALUES (24, 'Ylönen Yrjö', 'LPR-01', 1.81, NULL, '26-NOV-1955', 'Ei sähköpostia', 'Soita mieluummin.');
INSERT INTO LIR VALUES (25, 'Zetterberg Zoë', 'STO-02', 1.73, 3560.00, '04-APR-1994', NULL, NULL);
INSERT INTO LIR VALUES (26, 'Åkerlund Åke', 'MHQ-01', 1.89, 2870.00, '20-OCT-1967', 'Maarianhamina', 'Purjehtii kesäisin.');
INSERT INTO LIR VALUES (27, 'Ärölä Äimä', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO LIR VALUES (28, 'Östman Östen', 'VSA-02', 1.77, 2990.00, '10-MAR-1983', NULL, 'Pitkä kuvaus, jossa on
useampi rivi tekstiä.');
INSERT INTO LIR VALUES (29, 'Niemi Nelli', 'HKI-06', 1.65, 3180.00, '25-SEP-1986', 'Äitiyslomalla', NULL);
INSERT INTO LIR VALUES (30, 'Heikkinen Heikki', 'OUL-02', 1.85, 2720.00, '12-JUN-1974', NULL, 'Oulun toimiston IT-tuki.');
